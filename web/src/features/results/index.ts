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
export { changeDisplay, POST_LABEL, PRE_LABEL } from "./display";
export { Staged, useStages } from "./staging";
