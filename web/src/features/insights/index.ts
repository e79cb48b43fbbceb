export type { Insight, InsightSeverity, SessionWithSummary } from "./insights";
export { comparisonInsights, sessionInsights, severityMarks } from "./insights";
export { InsightList } from "./InsightList";
