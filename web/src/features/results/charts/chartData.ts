import type { Session, Trial } from "../../../lib/records";
import { mean, populationSd } from "../../../lib/stats";
import { timestampMs } from "../../../lib/time";
import { parseStim, type SessionSummary } from "../../../domain/summary";
import { parseSummary, summaryNumber } from "../../../domain/stored";
import { isDetected, isHitClass } from "../../../domain/outcomes";

// The grouping each chart view does for itself, kept apart from the drawing so it can be
// checked without a browser.

export interface TrendPoint {
  date: string;
  time: number;
  meanRt: number;
  label: string;
}

export function trendPoints(sessions: readonly Session[]): TrendPoint[] {
  const points: TrendPoint[] = [];
  for (const s of sessions) {
    if (s.status !== "completed" || !s.summary_json) continue;
    const meanRt = summaryNumber(parseSummary(s), "meanRtMs");
    if (meanRt === null) continue;
    points.push({ date: s.started_at.slice(0, 10), time: timestampMs(s.started_at), meanRt: Math.round(meanRt), label: s.session_label });
  }
  return points.sort((a, b) => a.time - b.time);
}

export interface EccentricityRow {
  label: string;
  current: number | null;
  currentSd: number;
  other: number | null;
  otherSd: number;
}

export function eccentricityRows(summary: SessionSummary, compare?: SessionSummary | null): EccentricityRow[] {
  const values = new Set<number>();
  for (const g of summary.byEccentricity) values.add(g.eccentricityDeg);
  for (const g of compare?.byEccentricity ?? []) values.add(g.eccentricityDeg);
  return [...values]
    .sort((a, b) => a - b)
    .map((ecc) => {
      const cur = summary.byEccentricity.find((g) => g.eccentricityDeg === ecc);
      const oth = compare?.byEccentricity.find((g) => g.eccentricityDeg === ecc);
      return {
        label: `${ecc}°`,
        current: cur?.meanRtMs ?? null,
        currentSd: cur?.sdRtMs ?? 0,
        other: oth?.meanRtMs ?? null,
        otherSd: oth?.sdRtMs ?? 0,
      };
    });
}

export interface TrialPoint {
  trial: number;
  rt: number;
}

// Every answered measured trial, anticipations and wrong keys included: the scatter shows what
// the patient did, not only what counts.
export function trialPoints(trials: readonly Trial[]): TrialPoint[] {
  const points: TrialPoint[] = [];
  for (const t of trials) {
    if (t.is_catch || t.rt_ms === null) continue;
    points.push({ trial: t.trial_index + 1, rt: Math.round(t.rt_ms) });
  }
  return points;
}

export const HISTOGRAM_BIN_MS = 50;
export const HISTOGRAM_MIN_VALUES = 5;

export interface HistogramBin {
  label: string;
  lower: number;
  count: number;
}

/** Null when there are too few hit RTs to draw a distribution. */
export function histogramBins(trials: readonly Trial[]): HistogramBin[] | null {
  const values: number[] = [];
  for (const t of trials) if (!t.is_catch && isHitClass(t) && t.rt_ms !== null) values.push(t.rt_ms);
  if (values.length < HISTOGRAM_MIN_VALUES) return null;
  const binOf = (v: number) => Math.floor(v / HISTOGRAM_BIN_MS);
  let first = Infinity;
  let last = -Infinity;
  for (const v of values) {
    first = Math.min(first, binOf(v));
    last = Math.max(last, binOf(v));
  }
  const counts = new Array<number>(last - first + 1).fill(0);
  for (const v of values) counts[binOf(v) - first] += 1;
  return counts.map((count, i) => {
    const lower = (first + i) * HISTOGRAM_BIN_MS;
    return { label: String(lower), lower, count };
  });
}

interface SideGroupData {
  n: number;
  hits: number;
  rts: number[];
}

export interface SideRtRow {
  label: string;
  left: number | null;
  leftSd: number;
  right: number | null;
  rightSd: number;
}

export interface SideDetectionRow {
  label: string;
  left: number | null;
  right: number | null;
}

type Side = "left" | "right";

function sideGroups(trials: readonly Trial[]): Map<number, Partial<Record<Side, SideGroupData>>> {
  const rows = new Map<number, Partial<Record<Side, SideGroupData>>>();
  for (const t of trials) {
    if (t.is_catch) continue;
    const stim = parseStim(t);
    if (stim.eccentricityDeg === undefined || (stim.side !== "left" && stim.side !== "right")) continue;
    let row = rows.get(stim.eccentricityDeg);
    if (row === undefined) rows.set(stim.eccentricityDeg, (row = {}));
    const group = (row[stim.side] ??= { n: 0, hits: 0, rts: [] });
    group.n += 1;
    if (isDetected(t)) group.hits += 1;
    if (isHitClass(t) && t.rt_ms !== null) group.rts.push(t.rt_ms);
  }
  return rows;
}

export interface SideRows {
  rt: SideRtRow[];
  detection: SideDetectionRow[];
}

/** Both left/right views share one grouping; no row means neither view has anything to show. */
export function sideRows(trials: readonly Trial[]): SideRows {
  const groups = [...sideGroups(trials).entries()].sort(([a], [b]) => a - b);
  const detected = (g: SideGroupData | undefined) => (g === undefined ? null : Math.round((g.hits / g.n) * 100));
  return {
    rt: groups.map(([ecc, row]) => ({
      label: `${ecc}°`,
      left: mean(row.left?.rts ?? []),
      leftSd: populationSd(row.left?.rts ?? []) ?? 0,
      right: mean(row.right?.rts ?? []),
      rightSd: populationSd(row.right?.rts ?? []) ?? 0,
    })),
    detection: groups.map(([ecc, row]) => ({ label: `${ecc}°`, left: detected(row.left), right: detected(row.right) })),
  };
}

/** A round top for an axis from 0 that splits into `steps` round steps, at or above `value`. */
export function niceCeiling(value: number, steps = 4): number {
  if (!(value > 0)) return 1;
  const raw = value / steps;
  const power = 10 ** Math.floor(Math.log10(raw));
  const step = [1, 1.5, 2, 2.5, 3, 4, 5, 10].map((m) => m * power).find((s) => s >= raw * (1 - 1e-12)) ?? 10 * power;
  return step * steps;
}

/**
 * Trial numbers to label on the per-trial axis: the first and the last trial, and between them the
 * multiples of a round step, at most `most` labels in all. A multiple less than half a step from
 * either end is left out, so that no two labels meet.
 */
export function trialAxisTicks(lastTrial: number, most = 7): number[] {
  const last = Math.max(1, Math.round(lastTrial));
  if (last <= most) return Array.from({ length: last }, (_, i) => i + 1);
  for (let power = 1; ; power *= 10) {
    for (const step of [1, 2, 2.5, 5].map((m) => m * power)) {
      if (!Number.isInteger(step)) continue;
      const ticks = [1];
      for (let t = step; t < last; t += step) if (t - 1 >= step / 2 && last - t >= step / 2) ticks.push(t);
      ticks.push(last);
      if (ticks.length <= most) return ticks;
    }
  }
}

/** The point drawn closest to (x, y), or null for no points. */
export function nearestPoint<P>(points: readonly P[], place: (p: P) => [number, number], x: number, y: number): P | null {
  let best: P | null = null;
  let bestDistance = Infinity;
  for (const p of points) {
    const [px, py] = place(p);
    const distance = (px - x) ** 2 + (py - y) ** 2;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = p;
    }
  }
  return best;
}
