import { memo } from "react";
import type { Trial } from "../../lib/records";
import { OutcomeBadge } from "./badges";
import { frameDropCell, locationText, msCell } from "./resultsView";

function TrialTableView({ trials }: { trials: readonly Trial[] }) {
  return (
    <div className="trial-table__scroll">
      <table className="trial-table">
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
          {trials.map((t) => (
            <tr key={t.trial_index} className={t.frame_drops !== 0 ? "trial-table__row--drops" : undefined}>
              <td className="num">{t.trial_index + 1}</td>
              <td>{locationText(t)}</td>
              <td className="num">{msCell(t.rt_ms)}</td>
              <td>
                <OutcomeBadge outcome={t.outcome} />
              </td>
              <td className="num">{frameDropCell(t.frame_drops)}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

/** Every trial in the order stored, one row each. */
export const TrialTable = memo(TrialTableView);
