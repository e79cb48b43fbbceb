import { describe, expect, it } from "vitest";
import { builtinProtocols } from "../protocols";
import { buildTrialPlan, type TrialPlanEntry } from "./planner";
import type { TrialResult } from "./engine";
import { toTrialRecords } from "./trialRecords";

const SESSION = "0f8fad5b-d9cb-469f-a165-70867728950e";

function result(planned: TrialPlanEntry, fields: Partial<TrialResult> = {}): TrialResult {
  return {
    planned,
    onsetTs: 1000 + planned.index * 2500.25,
    responseKey: planned.isCatch ? null : "Space",
    rtMs: planned.isCatch ? null : 312.5,
    outcome: planned.isCatch ? "correct" : "hit",
    frameDrops: 0,
    prematurePresses: 0,
    ...fields,
  };
}

describe("toTrialRecords", () => {
  const plan = buildTrialPlan(builtinProtocols[0], 2024);
  const records = toTrialRecords(plan.map((entry) => result(entry)), SESSION);

  it("drops practice trials and numbers the rest in presentation order", () => {
    expect(plan).toHaveLength(47);
    expect(records).toHaveLength(44);
    expect(records.map((r) => r.trial_index)).toEqual([...Array(44).keys()]);
    expect(records.map((r) => r.onset_ts_ms)).toEqual(plan.slice(3).map((e) => 1000 + e.index * 2500.25));
  });

  it("keeps catch trials with an empty stimulus", () => {
    const catches = records.filter((r) => r.is_catch);
    expect(catches).toHaveLength(4);
    for (const record of catches) expect(record).toMatchObject({ stim_json: "{}", outcome: "correct" });
  });

  it("writes every key in record order", () => {
    const first = plan[3];
    expect(Object.keys(records[0])).toEqual([
      "id", "session_id", "trial_index", "is_catch", "stim_json", "onset_ts_ms",
      "response_key", "rt_ms", "outcome", "frame_drops", "extra_json",
    ]);
    expect(records[0]).toMatchObject({ id: null, session_id: SESSION, is_catch: first.isCatch, extra_json: null });
  });

  it("writes a peripheral location without a direction and a left one with negative x", () => {
    const left = { index: 0, isPractice: false, isCatch: false, fixationMs: 1, itiMs: 1,
      stim: { xDeg: -20, yDeg: 0, eccentricityDeg: 20, side: "left" as const } };
    expect(toTrialRecords([result(left)], SESSION)[0].stim_json).toBe(
      '{"xDeg":-20,"yDeg":0,"eccentricityDeg":20,"side":"left"}',
    );
  });

  it("writes grid numbers in shortest form, tiny values in exponent form and negative zero as 0", () => {
    const grid = buildTrialPlan(builtinProtocols[2], 1).filter((e) => !e.isPractice && !e.isCatch);
    const texts = toTrialRecords(grid.map((e) => result(e)), SESSION).map((r) => r.stim_json);
    expect(texts).toContain('{"xDeg":6.123233995736766e-16,"yDeg":-10,"eccentricityDeg":10,"angleDeg":90,"side":"centre"}');
    expect(texts).toContain('{"xDeg":10,"yDeg":0,"eccentricityDeg":10,"angleDeg":0,"side":"right"}');
  });

  it("writes premature presses only when there were some", () => {
    const entry = plan[10];
    const [none, two] = toTrialRecords([result(entry), result(entry, { prematurePresses: 2 })], SESSION);
    expect(none.extra_json).toBeNull();
    expect(two.extra_json).toBe('{"prematurePresses":2}');
  });

  it("keeps the onset of a miss with no key and no reaction time", () => {
    const entry = plan.find((e) => !e.isPractice && !e.isCatch)!;
    const [miss] = toTrialRecords([result(entry, { responseKey: null, rtMs: null, outcome: "miss", frameDrops: 3 })], SESSION);
    expect(miss).toMatchObject({ onset_ts_ms: result(entry).onsetTs, response_key: null, rt_ms: null, outcome: "miss", frame_drops: 3 });
  });

  it("yields nothing for a test aborted during practice", () => {
    expect(toTrialRecords(plan.slice(0, 2).map((e) => result(e)), SESSION)).toEqual([]);
  });
});
