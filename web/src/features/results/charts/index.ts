// Drawn with the charting library, which is large: reach this module only through import().
export { EccentricityRtChart, type EccentricityRtChartProps } from "./EccentricityRtChart";
export { TrialRtChart, type TrialRtChartProps } from "./TrialRtChart";
export { RtHistogram, type RtHistogramProps } from "./RtHistogram";
export { SideRtChart, SideDetectionChart, type SideChartProps } from "./SideCharts";
export { VisualFieldMap, type VisualFieldMapProps } from "./VisualFieldMap";
