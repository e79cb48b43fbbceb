// Scales and shapes of the dashboard's two small charts, drawn as plain SVG: with the charting
// library the two held the page's script thread for 100 to 170 ms each over a large practice.

export interface Margin {
  top: number;
  right: number;
  bottom: number;
  left: number;
}

export const CHART_MARGIN: Margin = { top: 6, right: 6, bottom: 0, left: -18 };
export const Y_AXIS_WIDTH = 60;
export const X_AXIS_HEIGHT = 30;

export interface Plot {
  x0: number;
  x1: number;
  y0: number;
  y1: number;
}

/** The drawing area inside the axes, for a chart of the given size. */
export function plotArea(width: number, height: number, margin: Margin = CHART_MARGIN): Plot {
  return {
    x0: margin.left + Y_AXIS_WIDTH,
    x1: width - margin.right,
    y0: margin.top,
    y1: height - margin.bottom - X_AXIS_HEIGHT,
  };
}

/** Whole-number ticks from 0 covering `max`, about five of them: 0, 5, 10, 15, 20 for 17. */
export function wholeTicks(max: number, count = 4): number[] {
  if (max <= 0) return [0, 1];
  const raw = max / count;
  const magnitude = 10 ** Math.floor(Math.log10(raw));
  const step = Math.max(1, [1, 2, 2.5, 5, 10].map((f) => f * magnitude).find((s) => s >= raw && Number.isInteger(s)) ?? magnitude * 10);
  const ticks: number[] = [];
  for (let v = 0; v < max + step; v += step) ticks.push(v);
  return ticks;
}

/** Maps a value of [0, top] onto the plot's height. */
export function yScale(plot: Plot, top: number): (value: number) => number {
  return (value) => plot.y1 - (value / top) * (plot.y1 - plot.y0);
}

/** The centre of band i of n across the plot. */
export function bandCentre(plot: Plot, n: number, i: number): number {
  return plot.x0 + ((i + 0.5) * (plot.x1 - plot.x0)) / n;
}

/** Every label, or every second one when they would crowd (from the first). */
export function labelStep(bandWidth: number, widestLabelPx: number): number {
  return bandWidth >= widestLabelPx + 6 ? 1 : Math.ceil((widestLabelPx + 6) / Math.max(bandWidth, 1));
}

/** A bar whose top corners are rounded by r (no more than half its width or its height). */
export function roundedTopBar(x: number, y: number, width: number, height: number, r: number): string {
  const rr = Math.max(0, Math.min(r, width / 2, height));
  return (
    `M${x},${y + height}V${y + rr}Q${x},${y} ${x + rr},${y}` +
    `H${x + width - rr}Q${x + width},${y} ${x + width},${y + rr}V${y + height}Z`
  );
}

/** The line through the points that have a value; missing values are bridged. */
export function linePath(points: readonly { x: number; y: number | null }[]): string {
  return points
    .filter((p): p is { x: number; y: number } => p.y !== null)
    .map((p, i) => `${i === 0 ? "M" : "L"}${p.x},${p.y}`)
    .join("");
}
