import { CartesianGrid, Line, LineChart, Tooltip, XAxis, YAxis } from "recharts";
import type { Session } from "../../../lib/records";
import { trendPoints, type TrendPoint } from "./chartData";
import { ChartBox, ChartMessage, CHART_MARGIN, axisTick, labelInterval, msText, tooltipStyles } from "./ChartFrame";
import { useChartColors } from "./chartTheme";

// Dates are wide labels, and a patient's chart may be half the page wide.
const TREND_LABELS = 6;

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
          <XAxis
            dataKey="date"
            interval={labelInterval(points.length, TREND_LABELS)}
            tick={axisTick(colors)}
            stroke={colors.borderStrong}
            padding={{ left: 16, right: 16 }}
          />
          <YAxis width={70} interval={0} tick={axisTick(colors, { unit: " ms" })} stroke={colors.borderStrong} />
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
