import type { CalibrationValue } from "../lib/records";

/** What pages that need numbers use while no usable calibration is stored. */
export const DEFAULT_CALIBRATION: CalibrationValue = { screenWidthMm: 530, viewingDistanceCm: 60 };

function positiveNumber(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value) && value > 0;
}

/**
 * A stored calibration, or null when there is none or it lacks a usable number: a value of
 * another shape (an old or hand-edited file) counts as no calibration, never as half of one.
 */
export function readCalibration(value: unknown): CalibrationValue | null {
  if (typeof value !== "object" || value === null) return null;
  const { screenWidthMm, viewingDistanceCm } = value as Partial<Record<keyof CalibrationValue, unknown>>;
  return positiveNumber(screenWidthMm) && positiveNumber(viewingDistanceCm) ? { screenWidthMm, viewingDistanceCm } : null;
}
