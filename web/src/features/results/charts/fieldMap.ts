import type { Trial } from "../../../lib/records";
import { isHitClass } from "../../../domain/outcomes";
import { parseStim } from "../../../domain/summary";

export interface FieldCell {
  eccentricityDeg: number;
  angleDeg: number;
  n: number;
  hits: number;
  rtSum: number;
  rtN: number;
  meanRt: number | null;
}

export type FieldMapMode = "detection" | "rt";

/** 1 is green (always detected, or among the fastest), 3 amber, 5 red. */
export type ScaleStep = 1 | 2 | 3 | 4 | 5;

export function fieldCells(trials: readonly Trial[]): FieldCell[] {
  const cells = new Map<string, FieldCell>();
  for (const t of trials) {
    if (t.is_catch) continue;
    const { eccentricityDeg, angleDeg } = parseStim(t);
    if (eccentricityDeg === undefined || angleDeg === undefined) continue;
    const key = `${eccentricityDeg}|${angleDeg}`;
    let cell = cells.get(key);
    if (cell === undefined) {
      cell = { eccentricityDeg, angleDeg, n: 0, hits: 0, rtSum: 0, rtN: 0, meanRt: null };
      cells.set(key, cell);
    }
    cell.n += 1;
    if (isHitClass(t)) {
      cell.hits += 1;
      if (t.rt_ms !== null) {
        cell.rtSum += t.rt_ms;
        cell.rtN += 1;
      }
    }
  }
  for (const cell of cells.values()) cell.meanRt = cell.rtN === 0 ? null : cell.rtSum / cell.rtN;
  return [...cells.values()];
}

export function detectionStep(cell: Pick<FieldCell, "hits" | "n">): ScaleStep {
  const p = cell.hits / cell.n;
  if (p >= 0.999) return 1;
  if (p >= 0.67) return 2;
  if (p >= 0.34) return 3;
  if (p > 0) return 4;
  return 5;
}

// Quarters of the range between the fastest and the slowest cell of this map; step 4 is skipped
// so that the slowest quarter reads as plainly as a cell never answered.
export function rtStepper(cells: readonly FieldCell[]): (cell: FieldCell) => ScaleStep {
  const means = cells.map((c) => c.meanRt).filter((m): m is number => m !== null);
  const lowest = Math.min(...means);
  const highest = Math.max(...means);
  return (cell) => {
    if (cell.meanRt === null) return 5;
    const r = highest === lowest ? 0 : (cell.meanRt - lowest) / (highest - lowest);
    if (r < 0.25) return 1;
    if (r < 0.5) return 2;
    if (r < 0.75) return 3;
    return 5;
  };
}

export interface FieldGeometry {
  centre: number;
  outer: number;
  rings: { eccentricityDeg: number; radius: number }[];
  place(cell: Pick<FieldCell, "eccentricityDeg" | "angleDeg">): { x: number; y: number };
}

export const FIELD_MAP_MARGIN = 36;

// 0 degrees to the right and 90 up, as the planner places stimuli on the screen.
export function fieldGeometry(cells: readonly FieldCell[], size: number): FieldGeometry {
  const centre = size / 2;
  const outer = centre - FIELD_MAP_MARGIN;
  const largest = Math.max(...cells.map((c) => c.eccentricityDeg));
  const radiusOf = (e: number) => (largest > 0 ? (e / largest) * outer : 0);
  const eccentricities = [...new Set(cells.map((c) => c.eccentricityDeg))].sort((a, b) => a - b);
  return {
    centre,
    outer,
    rings: eccentricities.map((e) => ({ eccentricityDeg: e, radius: radiusOf(e) })),
    place(cell) {
      const r = radiusOf(cell.eccentricityDeg);
      const a = (cell.angleDeg * Math.PI) / 180;
      return { x: centre + r * Math.cos(a), y: centre - r * Math.sin(a) };
    },
  };
}
