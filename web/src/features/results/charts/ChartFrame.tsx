import { type ReactElement, useState } from "react";
import { CartesianGrid, ResponsiveContainer, Tooltip, XAxis, YAxis } from "recharts";
import type { ChartColors } from "./chartTheme";

// What every cartesian view shares: the full-width container, the margins and the tooltip look.

export const CHART_MARGIN = { top: 10, right: 10, bottom: 4, left: 0 } as const;

// Kept apart from the charting library, for the views drawn without it.
export { ChartMessage } from "./ChartMessage";

/**
 * The chart at full width. Its tooltip is mounted only once the pointer or the focus first comes
 * to the chart: the tooltip makes the library draw the whole chart over again, which a page of
 * several charts cannot afford while it first appears.
 */
export function ChartBox({
  height,
  legend,
  children,
}: {
  height: number;
  legend?: readonly LegendEntry[];
  children: (withTooltip: boolean) => ReactElement;
}) {
  const [withTooltip, setWithTooltip] = useState(false);
  const arm = withTooltip ? undefined : () => setWithTooltip(true);
  const chartHeight = legend ? height - LEGEND_HEIGHT : height;
  return (
    <div className="chart-box" style={{ height }} onPointerEnter={arm} onFocus={arm}>
      <ResponsiveContainer width="100%" height={chartHeight}>
        {children(withTooltip)}
      </ResponsiveContainer>
      {legend && <ChartLegend entries={legend} />}
    </div>
  );
}

export interface LegendEntry {
  name: string;
  color: string;
}

const LEGEND_HEIGHT = 26;

// The library's own legend measures itself after each drawing and then has the whole chart drawn
// again to make room for it; this one is plain HTML of a fixed height below the chart.
function ChartLegend({ entries }: { entries: readonly LegendEntry[] }) {
  return (
    <ul className="chart-legend" style={{ height: LEGEND_HEIGHT }}>
      {entries.map((entry) => (
        <li key={entry.name}>
          <span className="chart-legend__swatch" style={{ background: entry.color }} aria-hidden="true" />
          {entry.name}
        </li>
      ))}
    </ul>
  );
}

/**
 * Every `step`-th tick label on a category axis of `count` labels, as the axis's `interval`, so
 * that at most `most` labels show. A fixed interval also spares the library measuring each label
 * to find the overlaps, which forces the page's layout again and again while a chart first draws.
 */
export function labelInterval(count: number, most: number): number {
  return Math.max(0, Math.ceil(count / most) - 1);
}

const CAP_HEIGHT_EM: Readonly<Record<string, number>> = { start: 0.71, middle: 0.355, end: 0 };

interface TickProps {
  x?: number | string;
  y?: number | string;
  textAnchor?: "start" | "middle" | "end" | "inherit";
  verticalAnchor?: string;
  payload?: { value?: unknown };
}

/**
 * An axis's tick labels as plain SVG text. The library's own labels measure every word in the
 * page's layout to wrap it, which forces the layout again and again while a chart first draws;
 * these labels are a word or two and never wrap.
 */
export function axisTick(
  colors: ChartColors,
  {
    fontSize = 12,
    unit = "",
    endsAt,
  }: {
    fontSize?: number;
    unit?: string;
    /** The value at the axis's far end, whose label ends there instead of straddling the edge. */
    endsAt?: number;
  } = {},
) {
  return function AxisTick({ x, y, textAnchor, verticalAnchor = "middle", payload }: TickProps) {
    return (
      <text
        x={x}
        y={y}
        dy={`${CAP_HEIGHT_EM[verticalAnchor] ?? CAP_HEIGHT_EM.middle}em`}
        textAnchor={endsAt !== undefined && payload?.value === endsAt ? "end" : textAnchor}
        fill={colors.muted}
        fontSize={fontSize}
        className="recharts-cartesian-axis-tick-value"
      >
        {`${String(payload?.value ?? "")}${unit}`}
      </text>
    );
  };
}

export function tooltipStyles(colors: ChartColors) {
  return {
    contentStyle: {
      background: colors.surface,
      border: `1px solid ${colors.borderStrong}`,
      borderRadius: 8,
      color: colors.text,
      fontSize: 13,
    },
    labelStyle: { color: colors.text, fontWeight: 600 },
    itemStyle: { color: colors.text },
    cursor: { fill: colors.border, fillOpacity: 0.35 },
  };
}

/** Whole milliseconds with the unit, or a dash where a value is missing. */
export function msText(value: unknown): string {
  return typeof value === "number" && Number.isFinite(value) ? `${Math.round(value)} ms` : "—";
}

export function errorBarStyle(colors: ChartColors) {
  return { width: 4, strokeWidth: 1.5, stroke: colors.text, isAnimationActive: false } as const;
}

/**
 * Grid, category axis, millisecond axis and tooltip of the bar views that show mean RTs with
 * their SD, as a list of children (the chart finds them by type, so they cannot be wrapped).
 */
export function msBarFrame(colors: ChartColors, withTooltip: boolean) {
  return [
    <CartesianGrid key="grid" strokeDasharray="3 3" vertical={false} stroke={colors.border} />,
    <XAxis key="x" dataKey="label" interval={0} tick={axisTick(colors)} stroke={colors.borderStrong} />,
    <YAxis key="y" width={70} interval={0} tick={axisTick(colors, { unit: " ms" })} stroke={colors.borderStrong} />,
    withTooltip && <Tooltip key="tip" {...tooltipStyles(colors)} formatter={(value, name) => [msText(value), name]} />,
  ];
}
