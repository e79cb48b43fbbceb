import type { Session, Trial } from "../../lib/records";
import { roundHalfAwayFromZero } from "../../lib/rounding";
import { startedAtDate } from "../../domain/dates";
import { POST_LABEL } from "./display";
import { improvementPercent } from "../../domain/improvement";
import { fatigueLabel, type Readiness } from "../../domain/readiness";
import { parseSummary, summaryNumber, type StoredSummary } from "../../domain/stored";
import { parseStim, type SessionSummary } from "../../domain/summary";

// The values the results page shows besides the summary itself; all pure.

/**
 * The text to write back, or null when nothing should be written: the stored summary follows
 * the current rules once it matches the recomputed text character by character. A session still
 * in progress belongs to a test that may yet finish, so it is left alone.
 */
export function summaryToWriteBack(
  session: Pick<Session, "status" | "summary_json"> | undefined,
  recomputedText: string | null,
): string | null {
  if (session === undefined || recomputedText === null) return null;
  if (session.status === "in_progress") return null;
  return session.summary_json === recomputedText ? null : recomputedText;
}

/** The pre session's stored summary, as it was stored: only a post session has one. */
export function preSummaryFor(
  session: Pick<Session, "session_label">,
  comparison: Pick<Session, "summary_json"> | null | undefined,
): StoredSummary | null {
  if (session.session_label !== POST_LABEL || !comparison || comparison.summary_json === null) return null;
  return parseSummary(comparison);
}

export function improvementFor(preSummary: StoredSummary | null, summary: SessionSummary): number | null {
  const preMean = summaryNumber(preSummary, "meanRtMs");
  if (preMean === null || summary.meanRtMs === null) return null;
  return improvementPercent(preMean, summary.meanRtMs);
}

export interface PreComparison {
  date: string;
  summary: SessionSummary;
  improvementPct: number;
}

export function preComparisonFor(
  comparison: Pick<Session, "started_at"> | null | undefined,
  preSummary: StoredSummary | null,
  improvement: number | null,
): PreComparison | null {
  if (!comparison || preSummary === null || improvement === null) return null;
  // A stored summary read back: the report reads the fields it prints and shows "—" for any
  // that an older writer left out.
  return { date: startedAtDate(comparison.started_at), summary: preSummary as unknown as SessionSummary, improvementPct: improvement };
}

/** "Before the test: tired, 5.5 h of sleep (long night shift)."; null when the record says nothing. */
export function readinessLine(readiness: Readiness): string | null {
  const parts: string[] = [];
  const label = fatigueLabel(readiness.fatigue);
  if (label !== null) parts.push(label);
  if (readiness.sleptHours !== null) parts.push(`${readiness.sleptHours} h of sleep`);
  let text = parts.join(", ");
  if (readiness.notes !== "") text = text === "" ? readiness.notes : `${text} (${readiness.notes})`;
  return text === "" ? null : `Before the test: ${text}.`;
}

export const CATCH_LABEL = "catch (no stimulus)";
export const CENTRE_LABEL = "centre";

export function locationText(trial: Pick<Trial, "is_catch" | "stim_json">): string {
  if (trial.is_catch) return CATCH_LABEL;
  let parsed: unknown;
  try {
    parsed = JSON.parse(trial.stim_json);
  } catch {
    return "—";
  }
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return "—";
  const stim = parseStim(trial);
  if (stim.angleDeg !== undefined && stim.eccentricityDeg !== undefined) return `${stim.eccentricityDeg}° at ${stim.angleDeg}°`;
  if (stim.eccentricityDeg === 0) return CENTRE_LABEL;
  if (stim.eccentricityDeg === undefined) return "—";
  return `${stim.eccentricityDeg}° ${stim.side ?? ""}`.trimEnd();
}

/** Whole milliseconds with the unit; "—" when there is none. */
export function msCell(rt: number | null): string {
  return rt === null ? "—" : `${roundHalfAwayFromZero(rt)} ms`;
}

export function frameDropCell(drops: number): string {
  return drops === 0 ? "" : String(drops);
}

export type ExportKind = "compact" | "extended" | "pdf";

export const CHART_TITLES = {
  eccentricity: "Reaction time by eccentricity",
  fieldMaps: "Visual field",
  sides: "Left and right",
  perTrial: "Reaction time per trial",
} as const;

export type ChartPanel = keyof typeof CHART_TITLES;

/** The panels a test type shows, in the order the report prints them. */
export function chartPanelsFor(testType: string): ChartPanel[] {
  if (testType === "visual_field") return ["fieldMaps", "perTrial"];
  if (testType === "central_rt") return ["perTrial"];
  return ["eccentricity", "sides", "perTrial"];
}

export function pdfFileName(csvFileName: string): string {
  return csvFileName.replace(/\.csv$/, ".pdf");
}

export function sessionTitle(testType: string): string {
  return RESULT_TITLES[testType] ?? testType;
}

const RESULT_TITLES: Record<string, string> = {
  peripheral_rt: "Peripheral reaction time",
  central_rt: "Central reaction time",
  visual_field: "Visual field screening",
  choice_rt: "Choice reaction time",
};
