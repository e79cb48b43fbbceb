import type { Patient, Session } from "../../lib/records";
import { roundHalfAwayFromZero } from "../../lib/rounding";
import { countOf } from "../../lib/wording";
import { storedMeanRt } from "../../domain/stored";

export function completedSessions(sessions: readonly Session[]): Session[] {
  return sessions.filter((s) => s.status === "completed");
}

export interface ProgressGroup {
  testType: string;
  sessions: Session[];
}

/**
 * One trend per test type that has two completed sessions or more, in the order the types first
 * appear in the (newest first) list.
 */
export function progressGroups(sessions: readonly Session[]): ProgressGroup[] {
  const byType = new Map<string, Session[]>();
  for (const session of completedSessions(sessions)) {
    const group = byType.get(session.test_type);
    if (group) group.push(session);
    else byType.set(session.test_type, [session]);
  }
  return [...byType].filter(([, group]) => group.length >= 2).map(([testType, group]) => ({ testType, sessions: group }));
}

/** "Chart ID A-17 · Born 1980-02-03 · 2 completed sessions". */
export function patientSummaryLine(patient: Patient, completedCount: number): string {
  const parts: string[] = [];
  if (patient.external_id !== null && patient.external_id !== "") parts.push(`Chart ID ${patient.external_id}`);
  if (patient.dob !== null && patient.dob !== "") parts.push(`Born ${patient.dob}`);
  parts.push(countOf(completedCount, "completed session"));
  return parts.join(" · ");
}

export function sessionMeanRtText(session: Pick<Session, "summary_json">): string {
  const mean = storedMeanRt(session);
  return mean === null ? "—" : `${roundHalfAwayFromZero(mean)} ms`;
}
