import type { LengthUnit } from "../lib/records";
import { roundHalfAwayFromZero } from "../lib/rounding";

export type { LengthUnit };

export const mmPerUnit: Record<LengthUnit, number> = { cm: 10, in: 25.4, m: 1000 };
export const unitDecimals: Record<LengthUnit, number> = { cm: 1, in: 1, m: 2 };
export const unitLabels: Record<LengthUnit, string> = { cm: "cm", in: "in", m: "m" };

const lengthUnits: readonly LengthUnit[] = ["cm", "in", "m"];

/** The stored unit; none stored, or any other value, reads as centimetres. */
export function readUnit(value: unknown): LengthUnit {
  return lengthUnits.find((u) => u === value) ?? "cm";
}

/** Rounded to the unit's decimals, a tie going away from zero. */
export function mmToUnit(mm: number, unit: LengthUnit): number {
  return roundHalfAwayFromZero(mm / mmPerUnit[unit], unitDecimals[unit]);
}

export function unitToMm(value: number, unit: LengthUnit): number {
  return value * mmPerUnit[unit];
}

export function formatLength(mm: number, unit: LengthUnit): string {
  return `${mmToUnit(mm, unit)} ${unit}`;
}

const DECIMAL_PATTERN = /^\d+(\.\d+)?$/;

/** Accepts a comma as the decimal mark; anything but plain digits gives NaN. */
export function parseDecimal(text: string): number {
  const normalized = text.trim().replace(",", ".");
  return DECIMAL_PATTERN.test(normalized) ? Number(normalized) : Number.NaN;
}
