import type { Session } from "../lib/records";
import { parseJsonObject } from "../lib/json";
import { type Readiness, readinessFromJson } from "./readiness";

// Readers of other sessions' stored texts: anything unparsable or missing is "no value".

export type StoredSummary = Record<string, unknown>;

export function parseSummary(session: Pick<Session, "summary_json">): StoredSummary | null {
  return parseJsonObject(session.summary_json);
}

export function parseReadiness(session: Pick<Session, "readiness_json">): Readiness | null {
  return readinessFromJson(session.readiness_json);
}

export function summaryNumber(summary: StoredSummary | null, key: string): number | null {
  const value = summary?.[key];
  return typeof value === "number" ? value : null;
}

export function storedMeanRt(session: Pick<Session, "summary_json">): number | null {
  return summaryNumber(parseSummary(session), "meanRtMs");
}
