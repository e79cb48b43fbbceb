import type { Patient, Session, SessionWithTrials, Trial } from "../../lib/records";
import { timestampMs } from "../../lib/time";
import { type ParsedStim, parseStim } from "../../domain/summary";

export const COMPACT_COLUMNS = [
  "rt",
  "response",
  "x_pos",
  "y_pos",
  "eccentricity",
  "side",
  "trial_num",
  "participant",
  "age",
  "session_type",
] as const;

export const EXTENDED_COLUMNS = [
  "trial_index",
  "is_catch",
  "rt_ms",
  "response_key",
  "outcome",
  "x_deg",
  "y_deg",
  "eccentricity_deg",
  "side",
  "angle_deg",
  "frame_drops",
  "session_id",
  "protocol_id",
  "session_label",
  "test_type",
  "participant",
  "patient_id",
  "started_at",
] as const;

// A lone carriage return ends a row in most readers, so it is quoted like a line feed.
export function csvQuote(field: string): string {
  return /[",\n\r]/.test(field) ? `"${field.replaceAll('"', '""')}"` : field;
}

// String() gives the shortest text that reads back as the same double, "." as the point,
// no separators, and 0 for negative zero.
function num(value: number | null | undefined): string {
  return value === null || value === undefined ? "" : String(value);
}

const text = (value: string | null | undefined) => value ?? "";

export function participantCode(patient: Patient): string {
  if (patient.external_id) return patient.external_id;
  if (patient.last_name) return patient.last_name;
  return patient.id.slice(0, 8);
}

export function ageAtDate(dob: string | null, timestamp: string): number | null {
  const birth = dob === null ? null : /^(\d{4})-(\d{2})-(\d{2})/.exec(dob);
  if (birth === null) return null;
  const ms = timestampMs(timestamp);
  if (Number.isNaN(ms)) return null;
  const at = new Date(ms);
  const [birthYear, birthMonth, birthDay] = [+birth[1], +birth[2], +birth[3]];
  const month = at.getMonth() + 1;
  const beforeBirthday = month < birthMonth || (month === birthMonth && at.getDate() < birthDay);
  return at.getFullYear() - birthYear - (beforeBirthday ? 1 : 0);
}

// The older analysis scripts expect key names such as "space" and "left".
function compactResponse(key: string | null): string {
  return key === null ? "" : key.toLowerCase().replace("arrow", "");
}

function compactRt(rtMs: number | null): string {
  return rtMs === null ? "" : num(Math.round((rtMs / 1000) * 1e6) / 1e6);
}

function toCsv(header: readonly string[], rows: string[][]): string {
  return [header, ...rows].map((cells) => cells.join(",") + "\n").join("");
}

function positionCells(stim: ParsedStim): string[] {
  return [num(stim.xDeg), num(stim.yDeg), num(stim.eccentricityDeg), text(stim.side)];
}

export function buildCompactCsv(session: SessionWithTrials, patient: Patient): string {
  const participant = csvQuote(participantCode(patient));
  const age = num(ageAtDate(patient.dob, session.started_at));
  const rows = session.trials
    .filter((t) => !t.is_catch)
    .map((t, i) => [
      compactRt(t.rt_ms),
      compactResponse(t.response_key),
      ...positionCells(parseStim(t)),
      String(i + 1),
      participant,
      age,
      session.session_label,
    ]);
  return toCsv(COMPACT_COLUMNS, rows);
}

function extendedRow(t: Trial, session: Session, patient: Patient, participant: string): string[] {
  const stim = parseStim(t);
  return [
    num(t.trial_index),
    t.is_catch ? "1" : "0",
    num(t.rt_ms),
    text(t.response_key),
    t.outcome,
    ...positionCells(stim),
    num(stim.angleDeg),
    num(t.frame_drops),
    session.id,
    text(session.protocol_id),
    session.session_label,
    session.test_type,
    participant,
    patient.id,
    session.started_at,
  ];
}

export function buildExtendedCsv(session: SessionWithTrials, patient: Patient): string {
  const participant = csvQuote(participantCode(patient));
  return toCsv(
    EXTENDED_COLUMNS,
    session.trials.map((t) => extendedRow(t, session, patient, participant)),
  );
}

export const CompactCsv = { columns: COMPACT_COLUMNS, build: buildCompactCsv } as const;
export const ExtendedCsv = { columns: EXTENDED_COLUMNS, build: buildExtendedCsv } as const;

export function exportFileName(
  session: Pick<Session, "started_at" | "session_label">,
  patient: Pick<Patient, "external_id" | "last_name">,
  extended: boolean,
): string {
  const code = (patient.external_id || patient.last_name || "patient").replace(/[^A-Za-z0-9_-]/g, "");
  const time = session.started_at.slice(0, 19).replace("T", "_").replaceAll(":", "-");
  return `corvanta_${code}_${session.session_label}_${time}${extended ? "_extended" : ""}.csv`;
}
