import { severityMarks, type Insight } from "./insights";
import "./insights.css";

/** The notes as one list, each led by its severity's mark in that severity's colour. */
export function InsightList({ insights }: { insights: readonly Insight[] }) {
  if (insights.length === 0) return <p className="muted insight-list__empty">Nothing stands out in this session.</p>;
  return (
    <ul className="insight-list">
      {insights.map((insight, i) => (
        <li key={i} className="insight-list__item">
          <span className={`insight-list__mark insight-list__mark--${insight.severity}`} aria-hidden="true">
            {severityMarks[insight.severity]}
          </span>
          <span>{insight.text}</span>
        </li>
      ))}
    </ul>
  );
}
