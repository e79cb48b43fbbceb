export { SessionResultsPage } from "./pages";
export { PatientLink, SessionLabelBadge, SessionStatusBadge } from "./badges";
export { KpiTile, type KpiTileProps } from "./KpiTile";
export {
  EccentricityRtChart,
  RtHistogram,
  SideDetectionChart,
  SideRtChart,
  TrialRtChart,
  VisualFieldMap,
} from "./lazyCharts";
// Plain SVG, so the patient page never waits for the charting library.
export { RtTrendChart, type RtTrendChartProps } from "./charts/RtTrendChart";
export { changeDisplay, POST_LABEL, PRE_LABEL } from "./display";
