export interface OutcomeBarProps {
  label: string;
  count: number;
  total: number;
  /** Fill of the bar: any CSS colour. */
  color: string;
}

export function outcomePercent(count: number, total: number): number {
  return total === 0 ? 0 : Math.round((count / total) * 100);
}

/** One class of outcomes as a share of all pairs. */
export function OutcomeBar({ label, count, total, color }: OutcomeBarProps) {
  const percent = outcomePercent(count, total);
  return (
    <div className="outcome-bar">
      <div className="outcome-bar__row">
        <span>{label}</span>
        <span className="outcome-bar__count">
          {count} ({percent}%)
        </span>
      </div>
      <div className="outcome-bar__track" role="presentation">
        <div className="outcome-bar__fill" style={{ width: `${percent}%`, background: color }} />
      </div>
    </div>
  );
}
