import { CartesianGrid, Line, LineChart, Tooltip, XAxis, YAxis } from "recharts";
import type { Session } from "../../../lib/records";
import { trendPoints, type TrendPoint } from "./chartData";
import { ChartBox, ChartMessage, CHART_MARGIN, axisTick, msText, tooltipStyles } from "./ChartFrame";
import { useChartColors } from "./chartTheme";

export interface RtTrendChartProps {
  sessions: readonly Session[];
  height?: number;
}

export function RtTrendChart({ sessions, height = 240 }: RtTrendChartProps) {
  const colors = useChartColors();
  const points = trendPoints(sessions);
  if (points.length < 2) return <ChartMessage>Two or more completed sessions are needed to show a trend.</ChartMessage>;
  return (
    <ChartBox height={height}>
      {(withTooltip) => (
        <LineChart data={points} margin={CHART_MARGIN}>
          <CartesianGrid strokeDasharray="3 3" vertical={false} stroke={colors.border} />
          <XAxis dataKey="date" tick={axisTick(colors)} stroke={colors.borderStrong} padding={{ left: 16, right: 16 }} />
          <YAxis width={70} tick={axisTick(colors)} stroke={colors.borderStrong} unit=" ms" />
          {withTooltip && (
            <Tooltip
              {...tooltipStyles(colors)}
              labelFormatter={(_label, payload) => {
                const point = payload?.[0]?.payload as TrendPoint | undefined;
                return point ? `${point.date} (${point.label})` : "";
              }}
              formatter={(value) => [msText(value), "Mean RT"]}
            />
          )}
          <Line
            type="monotone"
            dataKey="meanRt"
            stroke={colors.primary}
            strokeWidth={2}
            dot={{ r: 4, fill: colors.primary, strokeWidth: 0 }}
            isAnimationActive={false}
          />
        </LineChart>
      )}
    </ChartBox>
  );
}
