import { Bar, BarChart, CartesianGrid, Tooltip, XAxis, YAxis } from "recharts";
import type { Trial } from "../../../lib/records";
import { countOf } from "../../../lib/wording";
import { HISTOGRAM_BIN_MS, histogramBins, type HistogramBin } from "./chartData";
import { ChartBox, ChartMessage, CHART_MARGIN, axisTick, labelInterval, tooltipStyles } from "./ChartFrame";
import { useChartColors } from "./chartTheme";

// Bands of 50 ms over a wide spread would crowd the axis; at most this many are labelled.
const HISTOGRAM_LABELS = 14;

export interface RtHistogramProps {
  trials: readonly Trial[];
  height?: number;
}

export function RtHistogram({ trials, height = 220 }: RtHistogramProps) {
  const colors = useChartColors();
  const bins = histogramBins(trials);
  if (bins === null) return <ChartMessage>At least five responses are needed to show their spread.</ChartMessage>;
  return (
    <ChartBox height={height}>
      {(withTooltip) => (
        <BarChart data={bins} margin={{ ...CHART_MARGIN, left: -20 }} barCategoryGap={1}>
          <CartesianGrid strokeDasharray="3 3" vertical={false} stroke={colors.border} />
          <XAxis
            dataKey="label"
            interval={labelInterval(bins.length, HISTOGRAM_LABELS)}
            tick={axisTick(colors, { fontSize: 11, unit: " ms" })}
            stroke={colors.borderStrong}
          />
          <YAxis width={70} allowDecimals={false} interval={0} tick={axisTick(colors, { fontSize: 11 })} stroke={colors.borderStrong} />
          {withTooltip && (
            <Tooltip
              {...tooltipStyles(colors)}
              labelFormatter={(_label, payload) => {
                const bin = payload?.[0]?.payload as HistogramBin | undefined;
                return bin ? `${bin.lower}-${bin.lower + HISTOGRAM_BIN_MS} ms` : "";
              }}
              formatter={(value) => [countOf(Number(value), "response"), "Count"]}
            />
          )}
          <Bar dataKey="count" fill={colors.primary} radius={[3, 3, 0, 0]} isAnimationActive={false} />
        </BarChart>
      )}
    </ChartBox>
  );
}
