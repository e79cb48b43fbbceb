import { Bar, BarChart, CartesianGrid, ErrorBar, Tooltip, XAxis, YAxis } from "recharts";
import type { Trial } from "../../../lib/records";
import { sideRows } from "./chartData";
import { ChartBox, ChartMessage, CHART_MARGIN, axisTick, errorBarStyle, msBarFrame, tooltipStyles } from "./ChartFrame";
import { type ChartColors, useChartColors } from "./chartTheme";

export interface SideChartProps {
  trials: readonly Trial[];
  height?: number;
}

const NO_SIDES = "No left or right stimuli to compare.";

const sideLegend = (colors: ChartColors) => [
  { name: "Left", color: colors.left },
  { name: "Right", color: colors.right },
];

export function SideRtChart({ trials, height = 260 }: SideChartProps) {
  const colors = useChartColors();
  const rows = sideRows(trials).rt;
  if (rows.length === 0) return <ChartMessage>{NO_SIDES}</ChartMessage>;
  const errorBar = errorBarStyle(colors);
  return (
    <ChartBox height={height} legend={sideLegend(colors)}>
      {(withTooltip) => (
        <BarChart data={rows} margin={CHART_MARGIN}>
          {msBarFrame(colors, withTooltip)}
          <Bar dataKey="left" name="Left" fill={colors.left} radius={[4, 4, 0, 0]} maxBarSize={72} isAnimationActive={false}>
            <ErrorBar dataKey="leftSd" {...errorBar} />
          </Bar>
          <Bar dataKey="right" name="Right" fill={colors.right} radius={[4, 4, 0, 0]} maxBarSize={72} isAnimationActive={false}>
            <ErrorBar dataKey="rightSd" {...errorBar} />
          </Bar>
        </BarChart>
      )}
    </ChartBox>
  );
}

export function SideDetectionChart({ trials, height = 240 }: SideChartProps) {
  const colors = useChartColors();
  const rows = sideRows(trials).detection;
  if (rows.length === 0) return <ChartMessage>{NO_SIDES}</ChartMessage>;
  return (
    <ChartBox height={height} legend={sideLegend(colors)}>
      {(withTooltip) => (
        <BarChart data={rows} margin={CHART_MARGIN}>
          <CartesianGrid strokeDasharray="3 3" vertical={false} stroke={colors.border} />
          <XAxis dataKey="label" interval={0} tick={axisTick(colors)} stroke={colors.borderStrong} />
          <YAxis width={60} domain={[0, 100]} interval={0} tick={axisTick(colors, { unit: "%" })} stroke={colors.borderStrong} />
          {withTooltip && (
            <Tooltip
              {...tooltipStyles(colors)}
              formatter={(value, name) => [typeof value === "number" ? `${value}% detected` : "—", name]}
            />
          )}
          <Bar dataKey="left" name="Left" fill={colors.left} radius={[4, 4, 0, 0]} maxBarSize={72} isAnimationActive={false} />
          <Bar dataKey="right" name="Right" fill={colors.right} radius={[4, 4, 0, 0]} maxBarSize={72} isAnimationActive={false} />
        </BarChart>
      )}
    </ChartBox>
  );
}
