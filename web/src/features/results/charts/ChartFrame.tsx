import { type ReactElement, useState } from "react";
import { CartesianGrid, ResponsiveContainer, Tooltip, XAxis, YAxis } from "recharts";
import type { ChartColors } from "./chartTheme";

// What every cartesian view shares: the full-width container, the margins and the tooltip look.

export const CHART_MARGIN = { top: 10, right: 10, bottom: 4, left: 0 } as const;

export function ChartMessage({ children }: { children: string }) {
  return <p className="chart-message muted">{children}</p>;
}

/**
 * The chart at full width. Its tooltip is mounted only once the pointer or the focus first comes
 * to the chart: the tooltip makes the library draw the whole chart over again, which a page of
 * several charts cannot afford while it first appears.
 */
export function ChartBox({ height, children }: { height: number; children: (withTooltip: boolean) => ReactElement }) {
  const [withTooltip, setWithTooltip] = useState(false);
  const arm = withTooltip ? undefined : () => setWithTooltip(true);
  return (
    <div className="chart-box" style={{ height }} onPointerEnter={arm} onFocus={arm}>
      <ResponsiveContainer width="100%" height={height}>
        {children(withTooltip)}
      </ResponsiveContainer>
    </div>
  );
}

export function axisTick(colors: ChartColors, fontSize = 12) {
  return { fill: colors.muted, fontSize };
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
    <XAxis key="x" dataKey="label" tick={axisTick(colors)} stroke={colors.borderStrong} />,
    <YAxis key="y" width={70} tick={axisTick(colors)} stroke={colors.borderStrong} unit=" ms" />,
    withTooltip && <Tooltip key="tip" {...tooltipStyles(colors)} formatter={(value, name) => [msText(value), name]} />,
  ];
}
