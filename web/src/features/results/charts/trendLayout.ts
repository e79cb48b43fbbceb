// Where the parts of a trend chart go, for a chart of a given size, kept apart from the drawing so
// it can be checked without a browser.

export const TREND_MARGIN = { top: 10, right: 10, bottom: 4, left: 0 } as const;
export const Y_AXIS_WIDTH = 70;
export const X_AXIS_HEIGHT = 30;
export const TICK_SIZE = 6;
export const TICK_FONT_PX = 12;
const POINT_PADDING = 16;
const MOST_LABELS = 6;
const LABEL_GAP = 12;

/**
 * A generous width for a label of `text` at the tick font: digits and the dashes of a date are
 * narrower than 0.66 em in the page's font. Estimated, not measured, so drawing a chart never
 * asks the page for its layout.
 */
export function labelWidth(text: string): number {
  return Math.ceil(text.length * TICK_FONT_PX * 0.66);
}

/**
 * Five round ticks from 0 up to at least `max`: steps of 5, 10, 15 … at the value's own order of
 * magnitude (a tenth of it for one-digit steps), so mean RTs read 0, 75, 150, 225, 300.
 */
export function yTicks(max: number, count = 5): number[] {
  if (!(max > 0)) return Array.from({ length: count }, (_, i) => i);
  const rough = max / (count - 1);
  const digits = Math.floor(Math.log10(rough)) + 1;
  const unit = digits === 1 ? 10 ** (digits - 1) : 5 * 10 ** (digits - 2);
  let units = Math.ceil(rough / unit - 1e-9);
  while (units * unit * (count - 1) < max * (1 - 1e-12)) units += 1;
  const step = units * unit;
  return Array.from({ length: count }, (_, i) => i * step);
}

export interface TrendLayout {
  /** The plot area, inside the axes. */
  plot: { left: number; right: number; top: number; bottom: number };
  /** The x of each point, in order. */
  xs: number[];
  /** The indexes of the points whose date is written under the axis. */
  labelled: number[];
  ticks: number[];
  y: (value: number) => number;
}

/**
 * Points evenly spaced across the plot; the outermost far enough in that their date labels stay
 * inside the chart, and every `step`-th one labelled, with `step` large enough that labels keep
 * apart and at most six show.
 */
export function trendLayout(width: number, height: number, labels: readonly string[], values: readonly number[]): TrendLayout {
  const plot = {
    left: TREND_MARGIN.left + Y_AXIS_WIDTH,
    right: Math.max(TREND_MARGIN.left + Y_AXIS_WIDTH + 1, width - TREND_MARGIN.right),
    top: TREND_MARGIN.top,
    bottom: Math.max(TREND_MARGIN.top + 1, height - TREND_MARGIN.bottom - X_AXIS_HEIGHT),
  };
  const widest = Math.max(0, ...labels.map(labelWidth));
  const padLeft = Math.max(POINT_PADDING, widest / 2 - plot.left);
  const padRight = Math.max(POINT_PADDING, widest / 2 - (width - plot.right));
  const first = plot.left + padLeft;
  const span = Math.max(0, plot.right - padRight - first);
  const n = labels.length;
  const spacing = n > 1 ? span / (n - 1) : 0;
  const xs = labels.map((_, i) => (n > 1 ? first + i * spacing : first + span / 2));
  const apart = spacing > 0 ? Math.ceil((widest + LABEL_GAP) / spacing) : 1;
  const step = Math.max(1, Math.ceil(n / MOST_LABELS), apart);
  const labelled: number[] = [];
  for (let i = 0; i < n; i += step) labelled.push(i);

  const ticks = yTicks(Math.max(0, ...values));
  const top = ticks[ticks.length - 1];
  const y = (value: number) => plot.bottom - (value / top) * (plot.bottom - plot.top);
  return { plot, xs, labelled, ticks, y };
}

/**
 * A smooth line through the points that never overshoots them (monotone in x): each point's
 * tangent is limited by the slopes on either side, so a run of equal values stays flat.
 */
export function monotonePath(points: readonly (readonly [number, number])[]): string {
  const n = points.length;
  if (n === 0) return "";
  const [x0, y0] = points[0];
  let d = `M${x0},${y0}`;
  if (n === 1) return d;
  if (n === 2) return `${d}L${points[1][0]},${points[1][1]}`;
  const slope = (i: number) => (points[i + 1][1] - points[i][1]) / (points[i + 1][0] - points[i][0] || 1);
  const tangents = new Array<number>(n);
  for (let i = 1; i < n - 1; i++) {
    const s0 = slope(i - 1);
    const s1 = slope(i);
    const h0 = points[i][0] - points[i - 1][0];
    const h1 = points[i + 1][0] - points[i][0];
    const p = (s0 * h1 + s1 * h0) / (h0 + h1 || 1);
    tangents[i] = (Math.sign(s0) + Math.sign(s1)) * Math.min(Math.abs(s0), Math.abs(s1), 0.5 * Math.abs(p)) || 0;
  }
  tangents[0] = (3 * slope(0) - tangents[1]) / 2;
  tangents[n - 1] = (3 * slope(n - 2) - tangents[n - 2]) / 2;
  for (let i = 0; i < n - 1; i++) {
    const [xa, ya] = points[i];
    const [xb, yb] = points[i + 1];
    const dx = (xb - xa) / 3;
    d += `C${xa + dx},${ya + dx * tangents[i]},${xb - dx},${yb - dx * tangents[i + 1]},${xb},${yb}`;
  }
  return d;
}
