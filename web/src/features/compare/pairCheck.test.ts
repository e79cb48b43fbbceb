import { describe, expect, it } from "vitest";
import { session } from "../../testing/fixtures";
import { pairProblem, rowChange } from "./pairCheck";

describe("pair checks", () => {
  const pre = session({ id: "a", started_at: "2026-03-01T09:00:00+00:00" });
  const post = session({ id: "b", session_label: "post", started_at: "2026-03-08T09:00:00+00:00" });

  it.each([
    ["a pre session before its post session", pre, post, null],
    ["different patients, even when the types differ too", pre, { ...post, patient_id: "p2", test_type: "central_rt" }, "different_patients"],
    ["one patient, two test types", { ...pre, test_type: "central_rt" }, post, "different_test_types"],
    ["the two ids swapped", post, pre, "wrong_order"],
    ["identical start times", pre, { ...post, started_at: pre.started_at }, "wrong_order"],
    ["the same moment written two ways", pre, { ...post, started_at: "2026-03-01T10:00:00.000+01:00" }, "wrong_order"],
    ["a later time with fewer fraction digits", { ...pre, started_at: "2026-03-01T09:00:00.9+00:00" }, { ...post, started_at: "2026-03-01T09:00:01+00:00" }, null],
    ["two pre sessions, one aborted", pre, { ...post, session_label: "pre", status: "aborted" }, null],
  ] as const)("%s", (_what, a, b, problem) => {
    expect(pairProblem(a, b)).toBe(problem);
  });
});

describe("row change", () => {
  it.each([
    [400, 360, true, { text: "-40 ms", tone: "gain" }],
    [400, 440, true, { text: "+40 ms", tone: "loss" }],
    [44, 44, true, { text: "0 ms", tone: "loss" }],
    [10, 12, false, { text: "+2 ms", tone: "gain" }],
    // The change is that of the figures shown: 364 -> 286 is -78, and a shown 0 is no gain.
    [363.6, 286.4, true, { text: "-78 ms", tone: "gain" }],
    [400.4, 400, true, { text: "0 ms", tone: "loss" }],
    [399.5, 400.4, true, { text: "0 ms", tone: "loss" }],
    [10.4, 9.6, false, { text: "0 ms", tone: "loss" }],
    [null, 360, true, { text: "", tone: "none" }],
    [400, null, true, { text: "", tone: "none" }],
  ] as const)("%s then %s (lower is better: %s)", (a, b, lowerIsBetter, expected) => {
    expect(rowChange(a, b, lowerIsBetter)).toEqual(expected);
  });
});
