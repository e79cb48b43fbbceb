import { parseJsonObject } from "../lib/json";
import type { StimulusLocation, Trial, TrialExtra } from "../lib/records";
import { maximum, mean, median, minimum, populationSd } from "../lib/stats";
import { isDetected, isHitClass } from "./outcomes";

// Key order of these types is the key order of the stored summary text.
export interface EccentricityGroup {
  eccentricityDeg: number;
  n: number;
  nHits: number;
  meanRtMs: number | null;
  sdRtMs: number | null;
}

export interface SideGroup {
  side: string;
  n: number;
  nHits: number;
  meanRtMs: number | null;
  sdRtMs: number | null;
}

export interface SessionSummary {
  nMeasured: number;
  nHits: number;
  nDetected: number;
  nMisses: number;
  nAnticipations: number;
  nFalseAlarms: number;
  nWrongKey: number;
  meanRtMs: number | null;
  medianRtMs: number | null;
  sdRtMs: number | null;
  minRtMs: number | null;
  maxRtMs: number | null;
  accuracy: number | null;
  byEccentricity: EccentricityGroup[];
  bySide: SideGroup[];
}

// The fields of a stored stimulus that have the expected type; damaged text gives {}. Side
// stays any text: groups are keyed by the text as stored.
export type ParsedStim = Partial<Omit<StimulusLocation, "side">> & { side?: string };

export function parseStim(trial: Pick<Trial, "stim_json">): ParsedStim {
  const raw = parseJsonObject(trial.stim_json);
  const stim: ParsedStim = {};
  if (raw === null) return stim;
  for (const key of ["xDeg", "yDeg", "eccentricityDeg", "angleDeg"] as const) {
    const value = raw[key];
    if (typeof value === "number") stim[key] = value;
  }
  if (typeof raw.side === "string") stim.side = raw.side;
  return stim;
}

export function prematureCount(trial: Pick<Trial, "extra_json">): number {
  const key: keyof TrialExtra = "prematurePresses";
  const presses = parseJsonObject(trial.extra_json)?.[key];
  return typeof presses === "number" ? presses : 0;
}

export function hitRts(trials: readonly Trial[]): number[] {
  const rts: number[] = [];
  for (const t of trials) if (isHitClass(t) && t.rt_ms !== null) rts.push(t.rt_ms);
  return rts;
}

interface GroupStats {
  n: number;
  nHits: number;
  meanRtMs: number | null;
  sdRtMs: number | null;
}

function groupStats(trials: readonly Trial[]): GroupStats {
  const rts = hitRts(trials);
  return {
    n: trials.length,
    nHits: trials.filter(isDetected).length,
    meanRtMs: mean(rts),
    sdRtMs: populationSd(rts),
  };
}

function pushToGroup<K>(groups: Map<K, Trial[]>, key: K, trial: Trial): void {
  const list = groups.get(key);
  if (list === undefined) groups.set(key, [trial]);
  else list.push(trial);
}

export function summarizeSession(trials: readonly Trial[]): SessionSummary {
  const measured = trials.filter((t) => !t.is_catch);
  const count = (outcome: Trial["outcome"], list: readonly Trial[] = measured) =>
    list.filter((t) => t.outcome === outcome).length;

  const rts = hitRts(measured);

  // Map keys compare numbers by value, so 10 and 10.0 share a group; insertion order is
  // first-seen order, which the side groups keep.
  const byEcc = new Map<number, Trial[]>();
  const bySide = new Map<string, Trial[]>();
  for (const t of measured) {
    const stim = parseStim(t);
    if (stim.eccentricityDeg !== undefined) pushToGroup(byEcc, stim.eccentricityDeg, t);
    if (stim.side !== undefined && stim.side !== "") pushToGroup(bySide, stim.side, t);
  }

  let premature = 0;
  for (const t of trials) premature += prematureCount(t);
  const catchTrials = trials.filter((t) => t.is_catch);

  const nHits = count("hit") + count("correct");
  const nWrongKey = count("wrong_key");
  const isChoiceScored = nWrongKey > 0 || count("correct") > 0;

  return {
    nMeasured: measured.length,
    nHits,
    nDetected: measured.filter(isDetected).length,
    nMisses: count("miss"),
    nAnticipations: count("anticipation"),
    nFalseAlarms: count("false_alarm") + count("false_alarm", catchTrials) + premature,
    nWrongKey,
    meanRtMs: mean(rts),
    medianRtMs: median(rts),
    sdRtMs: populationSd(rts),
    minRtMs: minimum(rts),
    maxRtMs: maximum(rts),
    accuracy: isChoiceScored ? nHits / (nHits + nWrongKey) : null,
    byEccentricity: [...byEcc.entries()]
      .sort(([a], [b]) => a - b)
      .map(([eccentricityDeg, list]) => ({ eccentricityDeg, ...groupStats(list) })),
    bySide: [...bySide.entries()].map(([side, list]) => ({ side, ...groupStats(list) })),
  };
}

// The exact stored form: the results page compares texts character by character, so this is
// the only writer. JSON.stringify keeps insertion order and writes the shortest round-trip
// form of each number (and -0 as 0).
export function serializeSummary(summary: SessionSummary): string {
  return JSON.stringify(summary);
}
