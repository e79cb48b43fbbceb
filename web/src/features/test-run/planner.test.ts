import { describe, expect, it, vi } from "vitest";
import { builtinProtocols, protocolDefinitionSchema, type ProtocolDefinition } from "../protocols";
import { newSessionSeed, randomBetween, randomInt, seededRandom, shuffleInPlace, type Random } from "./mulberry32";
import {
  buildTrialPlan,
  catchTrialCount,
  checkPlan,
  locationSequence,
  MAX_PLAN_TRIALS,
  planSize,
  stimulusLocations,
  type TrialPlanEntry,
} from "./planner";
// Computed by testdata/golden_plans.py, a separate implementation with exact 32-bit integer arithmetic.
import golden from "./testdata/golden_plans.json";

const [peripheral, central, field, choice] = builtinProtocols;

function variant(base: ProtocolDefinition, patch: Partial<{ [K in keyof ProtocolDefinition]: object }>) {
  const merged: Record<string, unknown> = structuredClone(base);
  for (const [key, value] of Object.entries(patch)) {
    merged[key] = { ...(merged[key] as object), ...value };
  }
  return protocolDefinitionSchema.parse(merged);
}

function counting(random: Random): Random & { draws: number } {
  const counted = Object.assign(() => (counted.draws++, random()), { draws: 0 });
  return counted;
}

describe("seeded generator", () => {
  it.each(Object.entries(golden.draws))("gives the reference numbers for seed %s", (seed, draws) => {
    const random = seededRandom(Number(seed));
    expect(draws.map(() => random())).toEqual(draws);
  });

  it("reduces a seed to its low 32 bits", () => {
    const reduced = seededRandom(2 ** 32 + 42);
    expect([reduced(), reduced()]).toEqual(golden.draws["42"].slice(0, 2));
    expect(seededRandom(-1)()).toBe(golden.draws["4294967295"][0]);
  });

  it("takes one draw per integer or span and m − 1 per shuffle", () => {
    const random = counting(seededRandom(7));
    const value = randomInt(random, 5);
    expect(Number.isInteger(value) && value >= 0 && value < 5).toBe(true);
    const between = randomBetween(random, 10, 20);
    expect(between >= 10 && between < 20).toBe(true);
    expect(random.draws).toBe(2);
    const list = [1, 2, 3, 4, 5, 6];
    expect(shuffleInPlace(random, list)).toBe(list);
    expect(list.slice().sort()).toEqual([1, 2, 3, 4, 5, 6]);
    expect(random.draws).toBe(7);
    shuffleInPlace(random, [1]);
    shuffleInPlace(random, []);
    expect(random.draws).toBe(7);
  });
});

describe("newSessionSeed", () => {
  it.each([
    [0, 0],
    [0.5, 1073741823],
    [1 - 2 ** -53, 2147483646],
  ])("turns the page's random number %s into the seed %s", (draw, seed) => {
    const spy = vi.spyOn(Math, "random").mockReturnValue(draw);
    expect(newSessionSeed()).toBe(seed);
    spy.mockRestore();
  });
});

describe("buildTrialPlan golden plans", () => {
  const definitions: Record<string, ProtocolDefinition> = Object.fromEntries(
    builtinProtocols.map((d) => [d.name, d]),
  );
  definitions["top-up picks"] = variant(peripheral, { trials: { count: 30, catchRate: 0.2, practiceCount: 2 } });
  definitions["independent picks"] = variant(choice, {
    trials: { count: 12, catchRate: 0.25, balanced: false, practiceCount: 1 },
  });

  // Grid coordinates come from cos and sin, whose last bit may differ between math libraries.
  const comparable = (plan: TrialPlanEntry[]) =>
    plan.map((entry) => ({
      ...entry,
      stim: entry.stim && { ...entry.stim, xDeg: entry.stim.xDeg.toFixed(9), yDeg: entry.stim.yDeg.toFixed(9) },
    }));

  it.each(Object.keys(golden.plans))("matches %s", (key) => {
    const [name, seed] = key.split("/");
    const expected = (golden.plans as Record<string, TrialPlanEntry[]>)[key];
    expect(comparable(buildTrialPlan(definitions[name], Number(seed)))).toEqual(comparable(expected));
  });

  it("covers every definition with more than one seed", () => {
    const names = Object.keys(golden.plans).map((key) => key.split("/")[0]);
    expect(new Set(names)).toEqual(new Set(Object.keys(definitions)));
    expect(names.length).toBeGreaterThan(Object.keys(definitions).length);
  });
});

describe("buildTrialPlan", () => {
  it("rebuilds the same plan from the same seed and a different one from another", () => {
    expect(buildTrialPlan(peripheral, 99)).toEqual(buildTrialPlan(peripheral, 99));
    const a = buildTrialPlan(peripheral, 99);
    const b = buildTrialPlan(peripheral, 100);
    expect(a.map((e) => e.fixationMs)).not.toEqual(b.map((e) => e.fixationMs));
    expect(a.map((e) => e.isCatch)).not.toEqual(b.map((e) => e.isCatch));
  });

  it.each([
    [peripheral, 3, 40, 4],
    [central, 3, 30, 3],
    [field, 4, 48, 5],
    [choice, 4, 40, 4],
  ])("puts practice first, then measured and catch entries (%#)", (definition, practice, measured, catches) => {
    const plan = buildTrialPlan(definition, 5);
    expect(plan).toHaveLength(practice + measured + catches);
    expect(catchTrialCount(definition)).toBe(catches);
    expect(plan.map((e) => e.index)).toEqual(plan.map((_, i) => i));
    expect(plan.slice(0, practice).every((e) => e.isPractice && !e.isCatch && e.stim)).toBe(true);
    expect(plan.slice(practice).some((e) => e.isPractice)).toBe(false);
    const catchEntries = plan.filter((e) => e.isCatch);
    expect(catchEntries).toHaveLength(catches);
    expect(catchEntries.every((e) => e.stim === null)).toBe(true);
  });

  it("balances a layout whose location count divides the trials", () => {
    const counts = new Map<string, number>();
    for (const entry of buildTrialPlan(peripheral, 3).filter((e) => !e.isPractice && !e.isCatch)) {
      const key = JSON.stringify(entry.stim);
      counts.set(key, (counts.get(key) ?? 0) + 1);
    }
    expect([...counts.values()]).toEqual(Array(8).fill(5));
  });

  it("starts with a measured entry and draws no catch without practice or catch rate", () => {
    const plan = buildTrialPlan(variant(central, { trials: { catchRate: 0, practiceCount: 0 } }), 11);
    expect(plan).toHaveLength(30);
    expect(plan[0]).toMatchObject({ index: 0, isPractice: false, isCatch: false });
    expect(plan.some((e) => e.isCatch)).toBe(false);
  });

  it("keeps durations in their half-open ranges and on the bound when the bounds are equal", () => {
    for (const entry of buildTrialPlan(field, 17)) {
      expect(entry.fixationMs >= 800 && entry.fixationMs < 2200).toBe(true);
      expect(entry.itiMs >= 400 && entry.itiMs < 800).toBe(true);
    }
    const fixed = variant(central, { timing: { fixationMinMs: 1200, fixationMaxMs: 1200, itiMinMs: 0, itiMaxMs: 0 } });
    for (const entry of buildTrialPlan(fixed, 17)) expect([entry.fixationMs, entry.itiMs]).toEqual([1200, 0]);
  });
});

describe("plan size", () => {
  it.each([
    [90, 0.35, 32], // 31.499999999999996 in binary arithmetic
    [30, 0.05, 2], // 1.5
    [10, 0.25, 3], // 2.5
    [90, 0.45, 41], // 40.5
    [1000, 0.5, 500],
    [7, 0.1, 1], // 0.7
    [12, 0.1, 1], // 1.2
  ])("gives %s trials at catch rate %s %s catch trials", (count, catchRate, catches) => {
    const definition = variant(central, { trials: { count, catchRate } });
    expect(catchTrialCount(definition)).toBe(catches);
    expect(buildTrialPlan(definition, 1).filter((e) => e.isCatch)).toHaveLength(catches);
  });

  it("counts a grid by its points, whatever trials.count says", () => {
    expect(planSize(field)).toEqual({ practice: 4, measured: 48, catches: 5, total: 57 });
  });

  it("builds a plan of the largest size and refuses one trial more before building anything", () => {
    const largest = variant(central, { trials: { count: 1000, catchRate: 0, practiceCount: MAX_PLAN_TRIALS - 1000 } });
    expect(checkPlan(largest)).toBeNull();
    expect(buildTrialPlan(largest, 1)).toHaveLength(MAX_PLAN_TRIALS);

    const over = variant(central, { trials: { count: 1000, catchRate: 0, practiceCount: MAX_PLAN_TRIALS - 999 } });
    expect(checkPlan(over)).toMatch(/100,001 trials.*practice trials/);
    expect(() => buildTrialPlan(over, 1)).toThrow(checkPlan(over)!);
  });

  it.each([
    ["practice trials", { trials: { count: 40, practiceCount: 5_000_000_000 } }, /5,000,000,044 trials.*practice trials/],
    [
      "grid repetitions",
      { layout: { kind: "grid", eccentricitiesDeg: [10, 20], anglesDeg: [0, 90], repetitionsPerPoint: 1e9 } },
      /4,400,000,003 trials.*repetitions per point/,
    ],
  ])("names what to lower when the %s make a plan too large", (_, patch, reason) => {
    const definition = variant(peripheral, patch);
    expect(checkPlan(definition)).toMatch(reason);
    expect(() => buildTrialPlan(definition, 1)).toThrow(reason);
  });

  it("passes every built-in definition", () => {
    expect(builtinProtocols.map(checkPlan)).toEqual([null, null, null, null]);
  });
});

describe("locationSequence", () => {
  it("tops a balanced sequence up with random picks before shuffling", () => {
    const definition = variant(peripheral, { trials: { count: 30 } });
    const random = counting(seededRandom(21));
    const sequence = locationSequence(definition, random, 30);
    expect(random.draws).toBe(6 + 29);
    const keys = sequence.map((s) => JSON.stringify(s));
    const counts = stimulusLocations(definition).map((l) => keys.filter((k) => k === JSON.stringify(l)).length);
    expect(Math.min(...counts)).toBeGreaterThanOrEqual(3);
    expect(counts.reduce((a, b) => a + b)).toBe(30);
  });

  it("picks every trial at random when there are fewer trials than locations", () => {
    const random = counting(seededRandom(21));
    expect(locationSequence(variant(peripheral, { trials: { count: 5 } }), random, 5)).toHaveLength(5);
    expect(random.draws).toBe(5 + 4);
  });

  it("takes n independent picks when not balanced, which may leave a location out", () => {
    const definition = variant(peripheral, { trials: { balanced: false } });
    const random = counting(seededRandom(4));
    const sequence = locationSequence(definition, random, 8);
    expect(random.draws).toBe(8);
    expect(new Set(sequence).size).toBeLessThan(8);
  });

  it("repeats every grid point in a row and shuffles, ignoring balance", () => {
    const random = counting(seededRandom(2));
    const sequence = locationSequence(variant(field, { trials: { balanced: false } }), random, 48);
    expect(random.draws).toBe(47);
    expect(sequence).toHaveLength(48);
  });
});

describe("stimulusLocations", () => {
  it("lists peripheral locations by eccentricity, then side, without a direction", () => {
    const locations = stimulusLocations(choice);
    expect(locations).toEqual([
      { xDeg: -10, yDeg: 0, eccentricityDeg: 10, side: "left" },
      { xDeg: 10, yDeg: 0, eccentricityDeg: 10, side: "right" },
      { xDeg: -20, yDeg: 0, eccentricityDeg: 20, side: "left" },
      { xDeg: 20, yDeg: 0, eccentricityDeg: 20, side: "right" },
    ]);
    expect("angleDeg" in locations[0]).toBe(false);
  });

  it("gives one central location", () => {
    expect(stimulusLocations(central)).toEqual([{ xDeg: 0, yDeg: 0, eccentricityDeg: 0, side: "centre" }]);
  });

  it("places grid directions counter-clockwise with y negative above fixation", () => {
    const byAngle = new Map(stimulusLocations(field).filter((l) => l.eccentricityDeg === 10).map((l) => [l.angleDeg, l]));
    const up = byAngle.get(90)!;
    expect(up.side).toBe("centre");
    expect(up.yDeg).toBe(-10);
    expect(up.xDeg).not.toBe(0);
    expect(Math.abs(up.xDeg)).toBeLessThan(1e-14);
    expect(byAngle.get(270)!.side).toBe("centre");
    expect(byAngle.get(180)!.side).toBe("left");
    expect(byAngle.get(0)).toEqual({ xDeg: 10, yDeg: -0, eccentricityDeg: 10, angleDeg: 0, side: "right" });
    expect(Object.keys(up)).toEqual(["xDeg", "yDeg", "eccentricityDeg", "angleDeg", "side"]);
  });
});
