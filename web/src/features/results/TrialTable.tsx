import { memo, useEffect, useMemo, useState } from "react";
import type { Trial } from "../../lib/records";
import { OutcomeBadge } from "./badges";
import { frameDropCell, locationText, msCell } from "./resultsView";

// Rows are added a block at a time, each block in a task of its own: a thousand rows at once
// would hold the window for a quarter of a second.
const ROWS_PER_BLOCK = 100;

const RowBlock = memo(function RowBlock({ trials }: { trials: readonly Trial[] }) {
  return trials.map((t) => (
    <tr key={t.trial_index} className={t.frame_drops !== 0 ? "trial-table__row--drops" : undefined}>
      <td className="num">{t.trial_index + 1}</td>
      <td>{locationText(t)}</td>
      <td className="num">{msCell(t.rt_ms)}</td>
      <td>
        <OutcomeBadge outcome={t.outcome} />
      </td>
      <td className="num">{frameDropCell(t.frame_drops)}</td>
    </tr>
  ));
});

/** Every trial in the order stored, one row each. */
export function TrialTable({ trials }: { trials: readonly Trial[] }) {
  const blocks = useMemo(() => {
    const list: Trial[][] = [];
    for (let i = 0; i < trials.length; i += ROWS_PER_BLOCK) list.push(trials.slice(i, i + ROWS_PER_BLOCK));
    return list;
  }, [trials]);
  const [shown, setShown] = useState(1);
  useEffect(() => {
    if (shown >= blocks.length) return;
    const timer = setTimeout(() => setShown((n) => n + 1), 0);
    return () => clearTimeout(timer);
  }, [shown, blocks.length]);

  return (
    <div className="trial-table__scroll">
      <table className="trial-table">
        <colgroup>
          <col className="trial-table__index" />
          <col className="trial-table__location" />
          <col className="trial-table__rt" />
          <col className="trial-table__outcome" />
          <col className="trial-table__drops" />
        </colgroup>
        <thead>
          <tr>
            <th className="num">#</th>
            <th>Location</th>
            <th className="num">RT</th>
            <th>Outcome</th>
            <th className="num" title="Display frames dropped while the stimulus was shown">
              Frame drops
            </th>
          </tr>
        </thead>
        <tbody>
          {blocks.slice(0, shown).map((block) => (
            <RowBlock key={block[0].trial_index} trials={block} />
          ))}
        </tbody>
      </table>
    </div>
  );
}
