// Rules of the new-test page that need no screen: derived values, form checks, stored texts.
import { parseJsonObject } from "../../lib/json";
import type { Session, SessionInput, SessionLabel } from "../../lib/records";
import { improvementPercent } from "../../domain/improvement";
import { DEFAULT_CALIBRATION, readCalibration as storedCalibration } from "../../domain/calibration";
import { formatLength, mmToUnit, parseDecimal, unitToMm, type LengthUnit } from "../../domain/units";
import { nonFittingLocations, type CalibrationValue } from "../geometry";
import { parseProtocolDefinition, type ProtocolDefinition } from "../protocols";
import { parseSummary, summaryNumber } from "../../domain/stored";
import { type Readiness } from "../../domain/readiness";
import { type SessionSummary } from "../../domain/summary";

export const defaultCalibration: CalibrationValue = DEFAULT_CALIBRATION;

export const MIN_DISTANCE_CM = 20;
export const MAX_DISTANCE_CM = 500;

export const defaultReadiness: Readiness = { sleptHours: null, fatigue: 2, notes: "" };

export const sessionLabels: readonly { value: SessionLabel; label: string }[] = [
  { value: "pre", label: "Pre-treatment" },
  { value: "post", label: "Post-treatment" },
  { value: "interim", label: "Interim" },
  { value: "follow_up", label: "Follow-up" },
  { value: "other", label: "Other" },
];

export interface Environment {
  dpr: number;
  screenPx: [number, number];
  platform: string;
}

const CONTINUES = "…";

/** The stored calibration, or the default while it loads, when none is stored or it is damaged. */
export function readCalibration(value: unknown): CalibrationValue {
  return storedCalibration(value) ?? defaultCalibration;
}

export { readUnit } from "../../domain/units";

/** The viewing distance of the patient's newest completed session, when it can be read. */
export function previousDistanceCm(sessionsNewestFirst: readonly Session[] | undefined): number | null {
  const last = sessionsNewestFirst?.find((s) => s.status === "completed");
  if (last === undefined) return null;
  const distance = parseJsonObject(last.calibration_json)?.viewingDistanceCm;
  return typeof distance === "number" ? distance : null;
}

export interface DistanceInputs {
  text: string | null;
  touched: boolean;
  unit: LengthUnit;
  previousCm: number | null;
  calibration: CalibrationValue;
}

export function distanceCm({ text, touched, unit, previousCm, calibration }: DistanceInputs): number {
  if (touched && text !== null) return unitToMm(parseDecimal(text), unit) / 10;
  return previousCm ?? calibration.viewingDistanceCm;
}

export function isDistanceValid(cm: number): boolean {
  return Number.isFinite(cm) && cm >= MIN_DISTANCE_CM && cm <= MAX_DISTANCE_CM;
}

/** What the field shows before it is touched. */
export function initialDistanceText(previousCm: number | null, calibration: CalibrationValue, unit: LengthUnit): string {
  return String(mmToUnit((previousCm ?? calibration.viewingDistanceCm) * 10, unit));
}

export function sessionCalibration(calibration: CalibrationValue, cm: number): CalibrationValue {
  return {
    screenWidthMm: calibration.screenWidthMm,
    viewingDistanceCm: isDistanceValid(cm) ? cm : calibration.viewingDistanceCm,
  };
}

export function distanceDiffers(previousCm: number | null, cm: number): boolean {
  return previousCm !== null && isDistanceValid(cm) && Math.abs(cm - previousCm) > 0.5;
}

export function distanceRangeText(unit: LengthUnit): string {
  return (
    `Enter a viewing distance from ${formatLength(MIN_DISTANCE_CM * 10, unit)} ` +
    `to ${formatLength(MAX_DISTANCE_CM * 10, unit)}.`
  );
}

interface IssueLike {
  path: readonly PropertyKey[];
  message: string;
}

/** One readable line for a definition that does not parse: the first problem found. */
export function definitionErrorText(error: unknown): string {
  const issues = (error as { issues?: unknown }).issues;
  if (Array.isArray(issues) && issues.length > 0) {
    const first = issues[0] as IssueLike;
    const where = first.path.map(String).join(".");
    return where === "" ? first.message : `${where}: ${first.message}`;
  }
  return error instanceof Error ? error.message : String(error);
}

export type DefinitionRead = { definition: ProtocolDefinition; error: null } | { definition: null; error: string };

export function readDefinition(paramsJson: string): DefinitionRead {
  try {
    return { definition: parseProtocolDefinition(paramsJson), error: null };
  } catch (error) {
    return { definition: null, error: definitionErrorText(error) };
  }
}

function listed(items: readonly string[], limit: number): string {
  const shown = items.slice(0, limit).join(", ");
  return items.length > limit ? `${shown}, ${CONTINUES}` : shown;
}

/** Why the protocol cannot be shown on this screen at this distance, or null when it can. */
export function fitMessage(
  definition: ProtocolDefinition,
  calibration: CalibrationValue,
  aspect: number,
  unit: LengthUnit,
): string | null {
  const outside = nonFittingLocations(definition.layout, definition.stimulus.sizeDeg, calibration, aspect);
  if (outside.length > 0) {
    return (
      `At ${formatLength(calibration.viewingDistanceCm * 10, unit)}, stimuli at ${listed(outside, 6)} fall off ` +
      "the screen. Seat the patient closer or choose another protocol."
    );
  }
  const layout = definition.layout;
  if (layout.kind === "central") return null;
  // The innermost ring is the one closest to the fixation mark.
  const innermost = Math.min(...layout.eccentricitiesDeg);
  const gap = innermost - definition.stimulus.sizeDeg / 2 - definition.display.fixation.sizeDeg / 2;
  if (gap <= 0) {
    return (
      `Stimuli at ${innermost}° with a size of ${definition.stimulus.sizeDeg}° would touch the fixation mark. ` +
      "Choose a protocol with a larger eccentricity or a smaller stimulus."
    );
  }
  return null;
}

/** The check made again as the test starts, against the screen as it is now. */
export function startFitError(definition: ProtocolDefinition, calibration: CalibrationValue, aspect: number): string | null {
  const outside = nonFittingLocations(definition.layout, definition.stimulus.sizeDeg, calibration, aspect);
  if (outside.length === 0) return null;
  return (
    `These stimulus locations no longer fit on the screen: ${listed(outside, 4)}. ` +
    "Check the display and the viewing distance, then try again."
  );
}

// The stored texts are written with their keys in a fixed order; build each object key by key.

export function calibrationJson(calibration: CalibrationValue): string {
  return JSON.stringify({
    screenWidthMm: calibration.screenWidthMm,
    viewingDistanceCm: calibration.viewingDistanceCm,
  });
}

export function environmentJson(environment: Environment): string {
  return JSON.stringify({
    dpr: environment.dpr,
    screenPx: [environment.screenPx[0], environment.screenPx[1]],
    platform: environment.platform,
  });
}

export function readinessJson(readiness: Readiness): string {
  return JSON.stringify({ sleptHours: readiness.sleptHours, fatigue: readiness.fatigue, notes: readiness.notes });
}

/** Screen height over width, read when asked: the fit checks use the screen as it is now. */
export function screenAspect(): number {
  return window.screen.height / window.screen.width;
}

export function currentEnvironment(): Environment {
  return {
    dpr: window.devicePixelRatio || 1,
    screenPx: [window.screen.width, window.screen.height],
    platform: navigator.platform,
  };
}

/** An emptied field is "not asked"; the entry is kept as typed, without clamping. */
export function sleptHoursFromText(text: string): number | null {
  if (text.trim() === "") return null;
  const hours = Number(text);
  return Number.isFinite(hours) ? hours : null;
}

export interface SessionStart {
  patientId: string;
  protocolId: string;
  paramsJson: string;
  definition: ProtocolDefinition;
  label: SessionLabel;
  seed: number;
  calibration: CalibrationValue;
  environment: Environment;
  readiness: Readiness;
}

export function sessionInput(start: SessionStart): SessionInput {
  return {
    patient_id: start.patientId,
    protocol_id: start.protocolId,
    protocol_snapshot_json: start.paramsJson,
    test_type: start.definition.testType,
    session_label: start.label,
    rng_seed: start.seed,
    calibration_json: calibrationJson(start.calibration),
    environment_json: environmentJson(start.environment),
    readiness_json: readinessJson(start.readiness),
  };
}

// The store's refusal of a second completion; the session it names is already closed.
const FINALIZED_REFUSAL = "was not found or is already finalized";

export function isFinalizedRefusal(text: string): boolean {
  return text.includes(FINALIZED_REFUSAL);
}

/** A test stopped before any measured trial leaves nothing worth keeping. */
export function shouldDiscard(aborted: boolean, recordCount: number): boolean {
  return aborted && recordCount === 0;
}

/** Percent faster than the pre-treatment session, for a post-treatment session only. */
export function changeAgainstPre(
  session: Pick<Session, "session_label">,
  summary: Pick<SessionSummary, "meanRtMs">,
  pre: Pick<Session, "summary_json"> | null | undefined,
): number | null {
  if (session.session_label !== "post" || !pre) return null;
  const preMean = summaryNumber(parseSummary(pre), "meanRtMs");
  if (preMean === null || summary.meanRtMs === null) return null;
  return improvementPercent(preMean, summary.meanRtMs);
}

// The change is an improvement: ▲ and the gain colour mean faster than before, or as fast.
export function changeText(change: number): string {
  return `${change >= 0 ? "▲" : "▼"} ${Math.abs(change).toFixed(1)}%`;
}

export function changeTone(change: number): "good" | "bad" {
  return change >= 0 ? "good" : "bad";
}
