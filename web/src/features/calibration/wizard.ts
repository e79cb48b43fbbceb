// The wizard's numbers: what the fields hold, what they mean in millimetres, and the checks.
import { readClinic, type ClinicIdentity } from "../../api";
import { DEFAULT_CALIBRATION, readCalibration } from "../../domain/calibration";
import { mmToUnit, parseDecimal, readUnit, unitToMm, type LengthUnit } from "../../domain/units";
import { degToPx, type CalibrationValue } from "../geometry";

export const CARD_WIDTH_MM = 85.6;
export const CARD_ASPECT = 1.586;
export const CARD_BOX = { min: 120, max: 640, initial: 300 } as const;
export const DEFAULT_SCREEN_WIDTH_MM = DEFAULT_CALIBRATION.screenWidthMm;
export const DEFAULT_VIEWING_DISTANCE_CM = DEFAULT_CALIBRATION.viewingDistanceCm;
export const SCREEN_WIDTH_RANGE_MM = { min: 150, max: 5000 } as const;
export const VIEWING_DISTANCE_RANGE_CM = { min: 20, max: 500 } as const;
/** Below this usable half field the wizard suggests a closer seat or a larger screen. */
export const WIDE_FIELD_DEG = 40;
/** The verification bar spans this much either side of its centre. */
export const VERIFY_HALF_SPAN_DEG = 2.5;

export type WizardStep = "welcome" | "screen" | "distance" | "verify" | "done";

export const stepNumbers: Record<WizardStep, number> = { welcome: 1, screen: 2, distance: 3, verify: 4, done: 4 };
export const STEP_COUNT = 4;

export interface WizardFields {
  unit: LengthUnit;
  widthText: string;
  distanceText: string;
  /** The stored or measured value, held until the user types into its field. */
  exactWidthMm: number | null;
  exactDistanceCm: number | null;
  clinicName: string;
}

/** The three stored settings as read, shapes unchecked. */
export interface StoredWizardSettings {
  calibration: unknown;
  clinic: unknown;
  unit: unknown;
}

const widthTextOf = (mm: number, unit: LengthUnit) => String(mmToUnit(mm, unit));
const distanceTextOf = (cm: number, unit: LengthUnit) => String(mmToUnit(cm * 10, unit));

/** What the fields show before the stored settings have been read. */
export function defaultFields(): WizardFields {
  return {
    unit: "cm",
    widthText: widthTextOf(DEFAULT_SCREEN_WIDTH_MM, "cm"),
    distanceText: distanceTextOf(DEFAULT_VIEWING_DISTANCE_CM, "cm"),
    exactWidthMm: null,
    exactDistanceCm: null,
    clinicName: "",
  };
}

export function fieldsFromSettings(stored: StoredWizardSettings): WizardFields {
  const unit = readUnit(stored.unit);
  const calibration = readCalibration(stored.calibration);
  return {
    unit,
    widthText: widthTextOf(calibration?.screenWidthMm ?? DEFAULT_SCREEN_WIDTH_MM, unit),
    distanceText: distanceTextOf(calibration?.viewingDistanceCm ?? DEFAULT_VIEWING_DISTANCE_CM, unit),
    exactWidthMm: calibration?.screenWidthMm ?? null,
    exactDistanceCm: calibration?.viewingDistanceCm ?? null,
    clinicName: readClinic(stored.clinic)?.name ?? "",
  };
}

export function screenWidthInUse(fields: WizardFields): number {
  return fields.exactWidthMm ?? unitToMm(parseDecimal(fields.widthText), fields.unit);
}

export function distanceInUse(fields: WizardFields): number {
  return fields.exactDistanceCm ?? unitToMm(parseDecimal(fields.distanceText), fields.unit) / 10;
}

export function candidateCalibration(fields: WizardFields): CalibrationValue {
  return { screenWidthMm: screenWidthInUse(fields), viewingDistanceCm: distanceInUse(fields) };
}

const within = (value: number, range: { min: number; max: number }) =>
  Number.isFinite(value) && value >= range.min && value <= range.max;

export const isWidthValid = (mm: number) => within(mm, SCREEN_WIDTH_RANGE_MM);
export const isDistanceValid = (cm: number) => within(cm, VIEWING_DISTANCE_RANGE_CM);

export function withWidthText(fields: WizardFields, widthText: string): WizardFields {
  return { ...fields, widthText, exactWidthMm: null };
}

export function withDistanceText(fields: WizardFields, distanceText: string): WizardFields {
  return { ...fields, distanceText, exactDistanceCm: null };
}

/** Rewrites both fields in the new unit; the exact values stay as they are. */
export function withUnit(fields: WizardFields, unit: LengthUnit): WizardFields {
  const width = screenWidthInUse(fields);
  const distance = distanceInUse(fields);
  return {
    ...fields,
    unit,
    widthText: Number.isFinite(width) ? widthTextOf(width, unit) : fields.widthText,
    distanceText: Number.isFinite(distance) ? distanceTextOf(distance, unit) : fields.distanceText,
  };
}

export function withMeasuredWidth(fields: WizardFields, mm: number): WizardFields {
  return { ...fields, widthText: widthTextOf(mm, fields.unit), exactWidthMm: mm };
}

/**
 * The screen width a card box of this size implies, in whole millimetres. The pixel ratio
 * cancels out: the result is the card's width times the screen's CSS width over the box's.
 */
export function estimateScreenWidthMm(screenCssWidth: number, boxCssWidth: number, devicePixelRatio: number): number {
  const screenDevicePx = screenCssWidth * devicePixelRatio;
  const devicePxPerMm = (boxCssWidth * devicePixelRatio) / CARD_WIDTH_MM;
  return Math.round(screenDevicePx / devicePxPerMm);
}

/** The length the verification bar must measure on a correctly calibrated screen. */
export function expectedBarLengthMm(viewingDistanceCm: number): number {
  return 2 * viewingDistanceCm * 10 * Math.tan((VERIFY_HALF_SPAN_DEG * Math.PI) / 180);
}

export function verificationBarCssPx(
  calibration: CalibrationValue,
  screenCssWidth: number,
  devicePixelRatio: number,
): number {
  const screenWidthPx = screenCssWidth * devicePixelRatio;
  return (2 * degToPx(VERIFY_HALF_SPAN_DEG, calibration, { screenWidthPx })) / devicePixelRatio;
}

/** The clinic to store with the calibration, or null when the name is left empty. */
export function clinicToStore(clinicName: string, storedClinic: unknown): ClinicIdentity | null {
  const name = clinicName.trim();
  return name === "" ? null : { name, logoDataUrl: readClinic(storedClinic)?.logoDataUrl ?? null };
}
