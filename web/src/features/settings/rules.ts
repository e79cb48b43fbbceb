import type { CalibrationValue, ClinicIdentity, ThemeName } from "../../api";
import { readStoredCalibration } from "../calibration";
import { formatLength, type LengthUnit } from "../../domain/units";
import { usableHalfFieldDeg } from "../geometry";

/** The largest logo file the clinic identity takes; reports embed it whole. */
export const MAX_LOGO_BYTES = 300 * 1024;

export function logoTooLargeText(size: number): string | null {
  return size > MAX_LOGO_BYTES
    ? `That image is ${Math.ceil(size / 1024)} KB. Please choose a logo of at most 300 KB.`
    : null;
}

export const ERASE_PHRASE = "ERASE";

/** Case and blanks count: only the word itself unlocks the erase. */
export function isEraseConfirmed(typed: string): boolean {
  return typed === ERASE_PHRASE;
}

/** Today's date in UTC, as the backup's suggested file name carries it. */
export function backupFileName(now: Date): string {
  return `corvanta-backup-${now.toISOString().slice(0, 10)}.db`;
}

function member(value: unknown, key: string): unknown {
  return typeof value === "object" && value !== null ? (value as Record<string, unknown>)[key] : undefined;
}

/** A stored calibration, or null when there is none or it lacks a usable number. */
export function readCalibration(value: unknown): CalibrationValue | null {
  const { screenWidthMm, viewingDistanceCm } = readStoredCalibration(value);
  return screenWidthMm !== null && screenWidthMm > 0 && viewingDistanceCm !== null && viewingDistanceCm > 0
    ? { screenWidthMm, viewingDistanceCm }
    : null;
}

export function readClinic(value: unknown): ClinicIdentity {
  const name = member(value, "name");
  const logo = member(value, "logoDataUrl");
  return { name: typeof name === "string" ? name : "", logoDataUrl: typeof logo === "string" ? logo : null };
}

export function readTheme(value: unknown): ThemeName {
  return value === "dark" ? "dark" : "light";
}

export interface CalibrationRows {
  screenWidth: string;
  viewingDistance: string;
  usableField: string;
}

export function calibrationRows(calibration: CalibrationValue, unit: LengthUnit): CalibrationRows {
  return {
    screenWidth: formatLength(calibration.screenWidthMm, unit),
    viewingDistance: formatLength(calibration.viewingDistanceCm * 10, unit),
    usableField: `±${usableHalfFieldDeg(calibration).toFixed(1)}°`,
  };
}
