import type { LocationSide, StimulusLocation } from "../../lib/records";
import { roundHalfAwayFromZero } from "../../lib/rounding";
import { trialCount, type ProtocolDefinition } from "../protocols";
import { randomBetween, randomInt, seededRandom, shuffleInPlace, type Random } from "./mulberry32";

export interface TrialPlanEntry {
  index: number;
  isPractice: boolean;
  isCatch: boolean;
  /** Null exactly for catch trials. */
  stim: StimulusLocation | null;
  fixationMs: number;
  /** The pause that precedes this trial's fixation. */
  itiMs: number;
}

// Cosine of 90° and 270° is not exactly 0 in floating point.
const CENTRE_TOLERANCE = 1e-9;

export function stimulusLocations(definition: ProtocolDefinition): StimulusLocation[] {
  const layout = definition.layout;
  switch (layout.kind) {
    case "peripheral":
      return layout.eccentricitiesDeg.flatMap((e) =>
        layout.sides.map((side) => ({ xDeg: side === "left" ? -e : e, yDeg: 0, eccentricityDeg: e, side })),
      );
    case "central":
      return [{ xDeg: 0, yDeg: 0, eccentricityDeg: 0, side: "centre" }];
    case "grid":
      return layout.eccentricitiesDeg.flatMap((e) =>
        layout.anglesDeg.map((a) => {
          const rad = (a * Math.PI) / 180;
          const x = e * Math.cos(rad);
          const side: LocationSide = x < -CENTRE_TOLERANCE ? "left" : x > CENTRE_TOLERANCE ? "right" : "centre";
          return { xDeg: x, yDeg: -e * Math.sin(rad), eccentricityDeg: e, angleDeg: a, side };
        }),
      );
  }
}

function repeatEach<T>(items: readonly T[], times: number): T[] {
  return items.flatMap((item) => Array.from({ length: times }, () => item));
}

/** Locations of the measured, non-catch trials. */
export function locationSequence(definition: ProtocolDefinition, random: Random, n: number): StimulusLocation[] {
  const locations = stimulusLocations(definition);
  const layout = definition.layout;
  if (layout.kind === "grid") {
    return shuffleInPlace(random, repeatEach(locations, layout.repetitionsPerPoint));
  }
  const pick = () => locations[randomInt(random, locations.length)];
  if (!definition.trials.balanced) {
    return Array.from({ length: n }, pick);
  }
  const sequence = repeatEach(locations, Math.floor(n / locations.length));
  while (sequence.length < n) sequence.push(pick());
  return shuffleInPlace(random, sequence);
}

export interface PlanSize {
  practice: number;
  measured: number;
  /** Added to the measured trials; the nearest whole number, halves up. */
  catches: number;
  total: number;
}

export function planSize(definition: ProtocolDefinition): PlanSize {
  const practice = definition.trials.practiceCount;
  const measured = trialCount(definition);
  const catches = roundHalfAwayFromZero(measured * definition.trials.catchRate);
  return { practice, measured, catches, total: practice + measured + catches };
}

export function catchTrialCount(definition: ProtocolDefinition): number {
  return planSize(definition).catches;
}

/** Far beyond any session a patient can sit through, and small enough to build at once. */
export const MAX_PLAN_TRIALS = 100_000;

function oversizeReason(size: PlanSize): string | null {
  if (size.total <= MAX_PLAN_TRIALS) return null;
  const lower = size.practice >= size.measured ? "the practice trials" : "the repetitions per point";
  return (
    `This protocol asks for ${size.total.toLocaleString("en-US")} trials, more than one test can run ` +
    `(${MAX_PLAN_TRIALS.toLocaleString("en-US")} at most). Lower ${lower} in the protocol editor.`
  );
}

/**
 * Why a valid definition still cannot be planned, or null when it can. The schema leaves some
 * counts open-ended, so this is asked before a session is created for the plan.
 */
export function checkPlan(definition: ProtocolDefinition): string | null {
  return oversizeReason(planSize(definition));
}

const CATCH = null;

/** Throws the reason of checkPlan for a plan too large to build. */
export function buildTrialPlan(definition: ProtocolDefinition, seed: number): TrialPlanEntry[] {
  const size = planSize(definition);
  const tooLarge = oversizeReason(size);
  if (tooLarge !== null) throw new Error(tooLarge);
  const random = seededRandom(seed);
  const measured = locationSequence(definition, random, size.measured);

  const withCatches: (StimulusLocation | typeof CATCH)[] = measured.slice();
  for (let c = 0; c < size.catches; c++) {
    withCatches.splice(randomInt(random, withCatches.length + 1), 0, CATCH);
  }
  const practice = Array.from(
    { length: size.practice },
    () => measured[randomInt(random, measured.length)],
  );

  const { fixationMinMs, fixationMaxMs, itiMinMs, itiMaxMs } = definition.timing;
  return [...practice, ...withCatches].map((stim, index) => {
    const fixationMs = randomBetween(random, fixationMinMs, fixationMaxMs);
    const itiMs = randomBetween(random, itiMinMs, itiMaxMs);
    return { index, isPractice: index < practice.length, isCatch: stim === CATCH, stim, fixationMs, itiMs };
  });
}
