import type { Patient, Session, TestType } from "../../lib/records";
import { median } from "../../lib/stats";
import { timestampMs } from "../../lib/time";
import { improvementPercent } from "../../domain/improvement";
import { isTestType } from "../protocols";
import { type StoredSummary, parseReadiness, parseSummary, summaryNumber } from "../../domain/stored";
import { readinessConcern } from "../../domain/readiness";

export const DAY_MS = 86_400_000;

// A dashboard over thousands of sessions reads each start time and stored summary many times:
// each is parsed once per record object the query cache holds.
const startTimes = new WeakMap<Session, number>();
const summaries = new WeakMap<Session, StoredSummary | null>();

function startMs(session: Session): number {
  let at = startTimes.get(session);
  if (at === undefined) startTimes.set(session, (at = timestampMs(session.started_at)));
  return at;
}

function storedSummary(session: Session): StoredSummary | null {
  let summary = summaries.get(session);
  if (summary === undefined) summaries.set(session, (summary = parseSummary(session)));
  return summary;
}

export const WEEK_MS = 7 * DAY_MS;

export function isFlagged(session: Session): boolean {
  if (session.status === "aborted") return true;
  const summary = storedSummary(session);
  const anticipations = summaryNumber(summary, "nAnticipations");
  const falseAlarms = summaryNumber(summary, "nFalseAlarms");
  return (anticipations !== null && anticipations >= 3) || (falseAlarms !== null && falseAlarms >= 3);
}

export type WeekBucket = { label: string } & Record<TestType, number>;

export function weeklyBuckets(sessions: readonly Session[], now: Date, weeks = 12): WeekBucket[] {
  const end = now.getTime();
  const counted = sessions
    .filter((s) => s.status === "completed")
    .map((s) => ({ testType: s.test_type, at: startMs(s) }));
  const buckets: WeekBucket[] = [];
  for (let k = weeks - 1; k >= 0; k--) {
    const from = end - (k + 1) * WEEK_MS;
    const to = end - k * WEEK_MS;
    const bucket: WeekBucket = {
      label: new Date(from).toLocaleDateString(undefined, { month: "short", day: "numeric" }),
      peripheral_rt: 0,
      central_rt: 0,
      visual_field: 0,
      choice_rt: 0,
    };
    for (const { testType, at } of counted) {
      if (at >= from && at < to && isTestType(testType)) bucket[testType] += 1;
    }
    buckets.push(bucket);
  }
  return buckets;
}

export interface PrePostPair {
  patientId: string;
  testType: string;
  preId: string;
  postId: string;
  postDate: string;
  improvementPct: number;
}

function groupBy<T>(items: readonly T[], key: (item: T) => string): Map<string, T[]> {
  const groups = new Map<string, T[]>();
  for (const item of items) {
    const k = key(item);
    const list = groups.get(k);
    if (list === undefined) groups.set(k, [item]);
    else list.push(item);
  }
  return groups;
}

function byStart(direction: 1 | -1) {
  return (a: Session, b: Session) =>
    direction * (startMs(a) - startMs(b));
}

export function prePostPairs(sessions: readonly Session[]): PrePostPair[] {
  const completed = sessions.filter((s) => s.status === "completed");
  const pairs: PrePostPair[] = [];
  // JSON of the two ids keeps the group key unambiguous whatever the texts hold.
  for (const group of groupBy(completed, (s) => JSON.stringify([s.patient_id, s.test_type])).values()) {
    const ordered = group
      .map((s) => ({ s, at: startMs(s), meanRt: summaryNumber(storedSummary(s), "meanRtMs") }))
      .sort((a, b) => a.at - b.at);
    for (const post of ordered) {
      if (post.s.session_label !== "post" || post.meanRt === null) continue;
      let pre: (typeof ordered)[number] | undefined;
      for (const candidate of ordered) {
        if (candidate.at >= post.at) break;
        if (candidate.s.session_label === "pre" && candidate.meanRt !== null) pre = candidate;
      }
      if (pre === undefined) continue;
      const improvementPct = improvementPercent(pre.meanRt!, post.meanRt);
      if (improvementPct === null) continue;
      pairs.push({
        patientId: post.s.patient_id,
        testType: post.s.test_type,
        preId: pre.s.id,
        postId: post.s.id,
        postDate: post.s.started_at,
        improvementPct,
      });
    }
  }
  return pairs;
}

export interface PairOutcomes {
  nPairs: number;
  medianImprovementPct: number | null;
  improvedClearly: number;
  aboutSame: number;
  declined: number;
}

export function pairOutcomes(pairs: readonly PrePostPair[]): PairOutcomes {
  const values = pairs.map((p) => p.improvementPct);
  return {
    nPairs: pairs.length,
    medianImprovementPct: median(values),
    improvedClearly: values.filter((v) => v > 10).length,
    aboutSame: values.filter((v) => v >= -10 && v <= 10).length,
    declined: values.filter((v) => v < -10).length,
  };
}

export type ReminderKind = "awaiting_post" | "inactive";

export interface FollowUpReminder {
  patientId: string;
  patientName: string;
  kind: ReminderKind;
  detail: string;
}

const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? "" : "s"}`;

function daysSince(session: Session, now: number): number {
  return Math.floor((now - startMs(session)) / DAY_MS);
}

function awaitingPost(completedNewestFirst: readonly Session[], now: number): number | null {
  for (const sessionsOfType of groupBy(completedNewestFirst, (s) => s.test_type).values()) {
    const pre = sessionsOfType.find((s) => s.session_label === "pre");
    if (pre === undefined) continue;
    const preAt = startMs(pre);
    const hasPost = sessionsOfType.some(
      (s) => s.session_label === "post" && startMs(s) > preAt,
    );
    const days = daysSince(pre, now);
    if (!hasPost && days >= 14) return days;
  }
  return null;
}

export function followUpReminders(
  sessions: readonly Session[],
  patients: readonly Patient[],
  now: Date,
): FollowUpReminder[] {
  const names = new Map(patients.map((p) => [p.id, `${p.last_name}, ${p.first_name}`]));
  const nowMs = now.getTime();
  const reminders: FollowUpReminder[] = [];
  // Map insertion order is the order of each patient's first session in the list.
  const byPatient = groupBy(
    sessions.filter((s) => names.has(s.patient_id)),
    (s) => s.patient_id,
  );
  for (const [patientId, own] of byPatient) {
    const completed = own.filter((s) => s.status === "completed").sort(byStart(-1));
    if (completed.length === 0) continue;
    const patientName = names.get(patientId)!;
    const overdue = awaitingPost(completed, nowMs);
    if (overdue !== null) {
      reminders.push({
        patientId,
        patientName,
        kind: "awaiting_post",
        detail: `Pre-treatment test ${plural(overdue, "day")} ago, no post-treatment test since.`,
      });
      continue;
    }
    const idle = daysSince(completed[0], nowMs);
    if (idle >= 30) {
      reminders.push({
        patientId,
        patientName,
        kind: "inactive",
        detail: `No test for ${plural(idle, "day")}.`,
      });
    }
  }
  return reminders;
}

export interface MonthQuality {
  label: string;
  n: number;
  flaggedPct: number | null;
  tiredPct: number | null;
}

const wholePercent = (count: number, n: number) => Math.round((count / n) * 100);

export function monthlyQuality(sessions: readonly Session[], now: Date, months = 6): MonthQuality[] {
  const finished = sessions
    .filter((s) => s.status !== "in_progress")
    .map((s) => ({ s, at: startMs(s) }));
  const result: MonthQuality[] = [];
  for (let m = months - 1; m >= 0; m--) {
    // The Date constructor rolls negative months back into earlier years.
    const start = new Date(now.getFullYear(), now.getMonth() - m, 1);
    const end = new Date(now.getFullYear(), now.getMonth() - m + 1, 1);
    const inMonth = finished.filter(({ at }) => at >= start.getTime() && at < end.getTime());
    const n = inMonth.length;
    const flagged = inMonth.filter(({ s }) => isFlagged(s)).length;
    const tired = inMonth.filter(({ s }) => {
      const readiness = parseReadiness(s);
      return readiness !== null && readinessConcern(readiness);
    }).length;
    result.push({
      label: start.toLocaleDateString(undefined, { month: "long" }),
      n,
      flaggedPct: n === 0 ? null : wholePercent(flagged, n),
      tiredPct: n === 0 ? null : wholePercent(tired, n),
    });
  }
  return result;
}

export interface DashboardData {
  weekly: WeekBucket[];
  outcomes: PairOutcomes;
  attention: FollowUpReminder[];
  quality: MonthQuality[];
  recent: Session[];
  thisWeek: number;
}

// sessions: every session, newest first; patients: the non-archived ones.
export function dashboardData(
  sessions: readonly Session[],
  patients: readonly Patient[],
  now: Date,
): DashboardData {
  const nowMs = now.getTime();
  return {
    weekly: weeklyBuckets(sessions, now),
    outcomes: pairOutcomes(prePostPairs(sessions)),
    attention: followUpReminders(sessions, patients, now),
    quality: monthlyQuality(sessions, now),
    recent: sessions.filter((s) => s.status !== "in_progress").slice(0, 8),
    thisWeek: sessions.filter((s) => {
      const age = nowMs - startMs(s);
      return s.status === "completed" && age >= 0 && age < WEEK_MS;
    }).length,
  };
}
