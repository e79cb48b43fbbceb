import { Bar, BarChart, ErrorBar } from "recharts";
import type { SessionSummary } from "../../../domain/summary";
import { eccentricityRows } from "./chartData";
import { ChartBox, ChartMessage, CHART_MARGIN, errorBarStyle, msBarFrame } from "./ChartFrame";
import { useChartColors } from "./chartTheme";

export interface EccentricityRtChartProps {
  summary: SessionSummary;
  compare?: { label: string; summary: SessionSummary };
  height?: number;
}

export function EccentricityRtChart({ summary, compare, height = 280 }: EccentricityRtChartProps) {
  const colors = useChartColors();
  const rows = eccentricityRows(summary, compare?.summary);
  if (rows.length === 0) return <ChartMessage>No reaction times by eccentricity to show.</ChartMessage>;
  const errorBar = errorBarStyle(colors);
  return (
    <ChartBox
      height={height}
      legend={
        compare && [
          { name: compare.label, color: colors.preSeries },
          { name: "This session", color: colors.primary },
        ]
      }
    >
      {(withTooltip) => (
        <BarChart data={rows} margin={CHART_MARGIN}>
          {msBarFrame(colors, withTooltip)}
          {compare && (
            <Bar dataKey="other" name={compare.label} fill={colors.preSeries} radius={[4, 4, 0, 0]} maxBarSize={72} isAnimationActive={false}>
              <ErrorBar dataKey="otherSd" {...errorBar} />
            </Bar>
          )}
          <Bar
            dataKey="current"
            name={compare ? "This session" : "Mean RT"}
            fill={colors.primary}
            radius={[4, 4, 0, 0]}
            maxBarSize={72}
            isAnimationActive={false}
          >
            <ErrorBar dataKey="currentSd" {...errorBar} />
          </Bar>
        </BarChart>
      )}
    </ChartBox>
  );
}
