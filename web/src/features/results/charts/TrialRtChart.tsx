import { CartesianGrid, ReferenceLine, Scatter, ScatterChart, Tooltip, XAxis, YAxis } from "recharts";
import type { Trial } from "../../../lib/records";
import { trialPoints } from "./chartData";
import { ChartBox, ChartMessage, CHART_MARGIN, axisTick, msText, tooltipStyles } from "./ChartFrame";
import { useChartColors } from "./chartTheme";

export interface TrialRtChartProps {
  trials: readonly Trial[];
  meanRtMs: number | null;
  height?: number;
}

export function TrialRtChart({ trials, meanRtMs, height = 260 }: TrialRtChartProps) {
  const colors = useChartColors();
  const points = trialPoints(trials);
  if (points.length === 0) return <ChartMessage>No answered trials to show.</ChartMessage>;
  return (
    <ChartBox height={height}>
      <ScatterChart margin={CHART_MARGIN}>
        <CartesianGrid strokeDasharray="3 3" vertical={false} stroke={colors.border} />
        <XAxis
          type="number"
          dataKey="trial"
          name="Trial"
          domain={[1, "dataMax"]}
          allowDecimals={false}
          tick={axisTick(colors)}
          stroke={colors.borderStrong}
        />
        <YAxis type="number" dataKey="rt" name="RT" width={70} tick={axisTick(colors)} stroke={colors.borderStrong} unit=" ms" />
        <Tooltip
          {...tooltipStyles(colors)}
          cursor={{ strokeDasharray: "3 3", stroke: colors.borderStrong }}
          formatter={(value, name) => [name === "RT" ? msText(value) : String(value), name]}
        />
        <Scatter data={points} fill={colors.primary} isAnimationActive={false} />
        {meanRtMs !== null && (
          <ReferenceLine
            y={meanRtMs}
            stroke={colors.primary}
            strokeDasharray="6 4"
            label={{ value: "mean", position: "insideTopRight", fill: colors.primary, fontSize: 12 }}
          />
        )}
      </ScatterChart>
    </ChartBox>
  );
}
