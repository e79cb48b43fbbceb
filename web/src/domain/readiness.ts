import { parseJsonObject } from "../lib/json";

export interface Readiness {
  // Hours slept, 0 to 16 in steps of 0.5, or null when not asked.
  sleptHours: number | null;
  // 1 (most rested) to 4 (most tired).
  fatigue: number;
  notes: string;
}

export const fatigueLabels: Readonly<Record<1 | 2 | 3 | 4, string>> = {
  1: "well rested",
  2: "slightly tired",
  3: "tired",
  4: "very tired",
};

export function fatigueLabel(fatigue: number): string | null {
  return fatigue === 1 || fatigue === 2 || fatigue === 3 || fatigue === 4
    ? fatigueLabels[fatigue]
    : null;
}

export function readinessConcern(readiness: Readiness): boolean {
  return (readiness.sleptHours !== null && readiness.sleptHours < 6) || readiness.fatigue >= 3;
}

// A stored record is taken field by field; a field of the wrong type reads as not given, and
// an unknown fatigue as 0, which raises no concern and has no label.
export function readinessFromJson(text: string | null): Readiness | null {
  const raw = parseJsonObject(text);
  if (raw === null) return null;
  return {
    sleptHours: typeof raw.sleptHours === "number" ? raw.sleptHours : null,
    fatigue: typeof raw.fatigue === "number" ? raw.fatigue : 0,
    notes: typeof raw.notes === "string" ? raw.notes : "",
  };
}
