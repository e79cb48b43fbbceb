import type { CalibrationValue } from "../../api";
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
