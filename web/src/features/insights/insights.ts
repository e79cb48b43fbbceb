import type { Session, Trial } from "../../lib/records";
import { mean, ratio } from "../../lib/stats";
import { timestampMs } from "../../lib/time";
import { countOf } from "../../lib/wording";
import { type Readiness, fatigueLabel, readinessConcern } from "../../domain/readiness";
import { type SessionSummary, type SideGroup } from "../../domain/summary";
import { storedMeanRt } from "../../domain/stored";
import { isHitClass } from "../../domain/outcomes";

export type InsightSeverity = "positive" | "info" | "warning";

export interface Insight {
  severity: InsightSeverity;
  text: string;
}

export const severityMarks: Readonly<Record<InsightSeverity, string>> = {
  positive: "✓",
  info: "•",
  warning: "!",
};

const pct = (fraction: number) => `${Math.round(fraction * 100)}%`;
const ms = (value: number) => `${Math.round(value)} ms`;

function readinessNote(readiness: Readiness | null): Insight | null {
  if (readiness === null || !readinessConcern(readiness)) return null;
  const reasons: string[] = [];
  if (readiness.sleptHours !== null && readiness.sleptHours < 6) {
    reasons.push(`only ${readiness.sleptHours} h of sleep`);
  }
  const label = readiness.fatigue >= 3 ? fatigueLabel(readiness.fatigue) : null;
  if (label !== null) reasons.push(`fatigue rated "${label}"`);
  const caution =
    "The results may reflect the patient's state on the day rather than their vision.";
  return {
    severity: "warning",
    text: reasons.length > 0 ? `Readiness: ${reasons.join(", ")}. ${caution}` : caution,
  };
}

function guessingNote(s: SessionSummary): Insight | null {
  if (s.nAnticipations < 3 && s.nFalseAlarms < 3) return null;
  return {
    severity: "warning",
    text:
      `${countOf(s.nAnticipations, "anticipation")} and ${countOf(s.nFalseAlarms, "false alarm")}: ` +
      "the patient may be guessing. Re-instruct and repeat the test.",
  };
}

function missNote(s: SessionSummary): Insight | null {
  const missShare = s.nMeasured === 0 ? 0 : s.nMisses / s.nMeasured;
  if (missShare > 0.3) {
    return {
      severity: "warning",
      text:
        `${pct(missShare)} of the stimuli were missed. Check fixation, the viewing distance ` +
        "and whether the instructions were understood before reading the reaction times.",
    };
  }
  if (missShare === 0 && s.nMeasured >= 20 && s.nAnticipations === 0) {
    return {
      severity: "positive",
      text: "Every stimulus was detected, with no anticipations.",
    };
  }
  return null;
}

function lateralGroups(s: SessionSummary): [SideGroup, SideGroup] | null {
  const left = s.bySide.find((g) => g.side === "left");
  const right = s.bySide.find((g) => g.side === "right");
  return left !== undefined && right !== undefined ? [left, right] : null;
}

function rtAsymmetryNote(s: SessionSummary): Insight | null {
  const sides = lateralGroups(s);
  if (sides === null) return null;
  const [left, right] = sides;
  if (left.meanRtMs === null || right.meanRtMs === null) return null;
  if (left.nHits < 5 || right.nHits < 5) return null;
  const difference = ratio(
    Math.abs(left.meanRtMs - right.meanRtMs),
    Math.min(left.meanRtMs, right.meanRtMs),
  );
  if (difference === null || !(difference > 0.15)) return null;
  const [slower, faster] = left.meanRtMs > right.meanRtMs ? [left, right] : [right, left];
  return {
    severity: "info",
    text:
      `Responses on the ${slower.side} are ${pct(difference)} slower ` +
      `(${ms(slower.meanRtMs!)} against ${ms(faster.meanRtMs!)}). ` +
      "A consistent left/right difference can point to a lateralised deficit or neglect.",
  };
}

function detectionAsymmetryNote(s: SessionSummary): Insight | null {
  const sides = lateralGroups(s);
  if (sides === null) return null;
  const [left, right] = sides;
  if (left.n < 8 || right.n < 8) return null;
  const leftRate = left.nHits / left.n;
  const rightRate = right.nHits / right.n;
  if (!(Math.abs(leftRate - rightRate) > 0.25)) return null;
  const [lower, lowerRate, higherRate] =
    leftRate < rightRate ? [left, leftRate, rightRate] : [right, rightRate, leftRate];
  return {
    severity: "warning",
    text:
      `Fewer stimuli were detected on the ${lower.side} (${pct(lowerRate)} against ` +
      `${pct(higherRate)}). A one-sided loss of detection deserves a full field examination.`,
  };
}

function eccentricityNote(s: SessionSummary): Insight | null {
  const groups = s.byEccentricity.filter((g) => g.n >= 4);
  if (groups.length < 2) return null;
  const inner = groups[0];
  const outer = groups[groups.length - 1];
  const outerRate = outer.nHits / outer.n;
  if (!(outerRate < 0.6 && inner.nHits / inner.n > 0.8)) return null;
  const nextInward = groups[groups.length - 2];
  return {
    severity: "info",
    text:
      `At ${outer.eccentricityDeg}° only ${pct(outerRate)} of the stimuli were detected. ` +
      "A fall-off towards the periphery may indicate a constricted field beyond " +
      `${nextInward.eccentricityDeg}°.`,
  };
}

function driftNote(trials: readonly Trial[]): Insight | null {
  const rts = trials
    .filter((t) => !t.is_catch && isHitClass(t) && t.rt_ms !== null)
    .sort((a, b) => a.trial_index - b.trial_index)
    .map((t) => t.rt_ms!);
  if (rts.length < 12) return null;
  // With an odd count the second half takes the extra trial.
  const half = Math.floor(rts.length / 2);
  const first = mean(rts.slice(0, half))!;
  const drift = ratio(mean(rts.slice(half))! - first, first);
  if (drift === null) return null;
  if (drift > 0.15) {
    return {
      severity: "info",
      text:
        `Responses slowed by ${pct(drift)} from the first to the second half of the session, ` +
        "which suggests fatigue. Consider shorter sessions or a break.",
    };
  }
  if (drift < -0.15) {
    return {
      severity: "info",
      text:
        `Responses sped up by ${pct(-drift)} from the first to the second half of the session, ` +
        "which suggests learning. Practice trials may help before the next test.",
    };
  }
  return null;
}

function accuracyNote(s: SessionSummary): Insight | null {
  if (s.accuracy === null || !(s.accuracy < 0.9) || s.nWrongKey <= 0) return null;
  return {
    severity: "warning",
    text:
      `Choice accuracy was ${pct(s.accuracy)}. The instructions may have been misunderstood, ` +
      "or the stimuli may be too brief for this patient.",
  };
}

export function sessionInsights(
  summary: SessionSummary,
  trials: readonly Trial[],
  readiness: Readiness | null,
): Insight[] {
  const notes = [
    readinessNote(readiness),
    guessingNote(summary),
    missNote(summary),
    rtAsymmetryNote(summary),
    detectionAsymmetryNote(summary),
    eccentricityNote(summary),
    driftNote(trials),
    accuracyNote(summary),
  ];
  return notes.filter((n): n is Insight => n !== null);
}

export interface SessionWithSummary {
  session: Session;
  summary: SessionSummary;
}

function earlierMeans(current: Session, sessions: readonly Session[]): number[] {
  const start = timestampMs(current.started_at);
  return sessions
    .filter(
      (s) =>
        s.id !== current.id &&
        s.test_type === current.test_type &&
        s.status === "completed" &&
        s.summary_json !== null &&
        timestampMs(s.started_at) < start,
    )
    .map((s) => ({ at: timestampMs(s.started_at), meanRt: storedMeanRt(s) }))
    .sort((a, b) => a.at - b.at)
    .map((e) => e.meanRt)
    .filter((m): m is number => m !== null);
}

export function comparisonInsights(
  { session, summary }: SessionWithSummary,
  sessions: readonly Session[],
): Insight[] {
  const current = summary.meanRtMs;
  if (current === null) return [];
  const means = earlierMeans(session, sessions);
  if (means.length === 0) return [];
  const notes: Insight[] = [];

  const last = means[means.length - 1];
  const change = ratio(current - last, last);
  if (change !== null && Math.abs(change) > 0.1) {
    const testName = session.test_type.replaceAll("_", " ");
    notes.push(
      change < 0
        ? {
            severity: "positive",
            text:
              `${pct(-change)} faster than the last ${testName} session ` +
              `(${ms(last)} → ${ms(current)}).`,
          }
        : {
            severity: "info",
            text:
              `${pct(change)} slower than the last session (${ms(last)} → ${ms(current)}). ` +
              "Check readiness and test conditions before drawing conclusions.",
          },
    );
  }

  if (means.length >= 3) {
    const avg = mean(means)!;
    const gap = ratio(current - avg, avg);
    if (gap !== null && Math.abs(gap) > 0.15) {
      notes.push(
        gap < 0
          ? {
              severity: "positive",
              text: `${pct(-gap)} faster than the average of ${means.length} earlier sessions.`,
            }
          : {
              severity: "info",
              text:
                `${pct(gap)} slower than the average of ${means.length} earlier sessions. ` +
                "A lasting slowdown may need follow-up.",
            },
      );
    }
  }

  if (means.length >= 2) {
    const [a, b, c] = [means[means.length - 2], last, current];
    if (a > b && b > c) {
      notes.push({ severity: "positive", text: "Responses became faster over the last three sessions." });
    } else if (a < b && b < c) {
      notes.push({ severity: "info", text: "Responses became slower over the last three sessions." });
    }
  }
  return notes;
}
