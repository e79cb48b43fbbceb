import { describe, expect, it } from "vitest";
import type { TrialOutcome } from "../lib/records";
import { isDetected, isHitClass } from "./outcomes";

describe("which trials count", () => {
  it.each<[TrialOutcome, boolean, boolean]>([
    ["hit", true, true],
    ["correct", true, true],
    ["wrong_key", false, true],
    ["miss", false, false],
    ["anticipation", false, false],
    ["false_alarm", false, false],
  ])("%s: hit class %s, detected %s", (outcome, hitClass, detected) => {
    expect([isHitClass({ outcome }), isDetected({ outcome })]).toEqual([hitClass, detected]);
  });
});
