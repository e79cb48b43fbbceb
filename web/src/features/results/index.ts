export type { EccentricityGroup, ParsedStim, SessionSummary, SideGroup } from "../../domain/summary";
export { hitRts, parseStim, prematureCount, serializeSummary, summarizeSession } from "../../domain/summary";
export type { Readiness } from "../../domain/readiness";
export { fatigueLabel, fatigueLabels, readinessConcern, readinessFromJson } from "../../domain/readiness";
export type { StoredSummary } from "../../domain/stored";
export { parseReadiness, parseSummary, storedMeanRt, summaryNumber } from "../../domain/stored";
export { SessionResultsPage } from "./pages";
export { PatientLink, SessionLabelBadge, SessionStatusBadge } from "./badges";
export { KpiTile, type KpiTileProps } from "./KpiTile";
export {
  EccentricityRtChart,
  RtHistogram,
  RtTrendChart,
  SideDetectionChart,
  SideRtChart,
  TrialRtChart,
  VisualFieldMap,
} from "./lazyCharts";
export { changeDisplay, startedAtDate, POST_LABEL, PRE_LABEL } from "./display";
export { Staged, useStages } from "./staging";
