import type { Session } from "../../lib/records";

// PLACEHOLDER until the results feature exports its trend chart: then load it lazily from
// features/results so the charting library stays out of this page's first load.
export function TrendChart({ sessions }: { sessions: Session[] }) {
  return (
    <div className="patient-progress__pending" data-sessions={sessions.length}>
      The trend chart will show here.
    </div>
  );
}
