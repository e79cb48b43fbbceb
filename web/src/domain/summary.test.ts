import { describe, expect, it } from "vitest";
import type { Trial } from "../lib/records";
import { parseStim, prematureCount, serializeSummary, summarizeSession } from "./summary";
import { trial } from "../testing/fixtures";

const left = (e: number) => ({ xDeg: -e, yDeg: 0, eccentricityDeg: e, side: "left" });
const right = (e: number) => ({ xDeg: e, yDeg: 0, eccentricityDeg: e, side: "right" });
const catchTrial = (fields: Partial<Trial> = {}) =>
  trial({ is_catch: true, outcome: "correct", response_key: null, rt_ms: null, ...fields });

describe("summarizeSession", () => {
  it("gives zero counts, null statistics and no groups for no trials", () => {
    expect(serializeSummary(summarizeSession([]))).toBe(
      '{"nMeasured":0,"nHits":0,"nDetected":0,"nMisses":0,"nAnticipations":0,' +
        '"nFalseAlarms":0,"nWrongKey":0,"meanRtMs":null,"medianRtMs":null,"sdRtMs":null,' +
        '"minRtMs":null,"maxRtMs":null,"accuracy":null,"byEccentricity":[],"bySide":[]}',
    );
  });

  it("counts an answered catch trial as a false alarm but never as measured", () => {
    const s = summarizeSession([catchTrial(), catchTrial({ outcome: "false_alarm", rt_ms: 250 })]);
    expect(s.nMeasured).toBe(0);
    expect(s.nFalseAlarms).toBe(1);
    expect(s.meanRtMs).toBeNull();
    expect(s.byEccentricity).toEqual([]);
    expect(s.bySide).toEqual([]);
  });

  it("writes the exact stored text of a single hit", () => {
    const s = summarizeSession([trial({ rt_ms: 312.5, stim: right(10) })]);
    expect(serializeSummary(s)).toBe(
      '{"nMeasured":1,"nHits":1,"nDetected":1,"nMisses":0,"nAnticipations":0,' +
        '"nFalseAlarms":0,"nWrongKey":0,"meanRtMs":312.5,"medianRtMs":312.5,"sdRtMs":0,' +
        '"minRtMs":312.5,"maxRtMs":312.5,"accuracy":null,' +
        '"byEccentricity":[{"eccentricityDeg":10,"n":1,"nHits":1,"meanRtMs":312.5,"sdRtMs":0}],' +
        '"bySide":[{"side":"right","n":1,"nHits":1,"meanRtMs":312.5,"sdRtMs":0}]}',
    );
  });

  it("scores a choice session: wrong keys are detected but not hits, and have no RT", () => {
    const trials = [
      ...Array.from({ length: 18 }, (_, i) => trial({ outcome: "correct", rt_ms: 400 + i })),
      trial({ outcome: "wrong_key", rt_ms: 100 }),
      trial({ outcome: "wrong_key", rt_ms: 2000 }),
    ];
    const s = summarizeSession(trials);
    expect([s.nHits, s.nDetected, s.nWrongKey, s.accuracy]).toEqual([18, 20, 2, 0.9]);
    expect([s.minRtMs, s.maxRtMs, s.meanRtMs]).toEqual([400, 417, 408.5]);
  });

  it("counts wrong keys as detected in a group's nHits, though not in the session's", () => {
    const s = summarizeSession([
      trial({ outcome: "correct", rt_ms: 400, stim: left(10) }),
      trial({ outcome: "wrong_key", rt_ms: 380, stim: left(10) }),
      trial({ outcome: "miss", rt_ms: null, stim: left(10) }),
    ]);
    expect(s.nHits).toBe(1);
    expect(s.byEccentricity).toEqual([{ eccentricityDeg: 10, n: 3, nHits: 2, meanRtMs: 400, sdRtMs: 0 }]);
    expect(s.bySide).toEqual([{ side: "left", n: 3, nHits: 2, meanRtMs: 400, sdRtMs: 0 }]);
  });

  it("scores accuracy over hits and wrong keys only: misses and anticipations stay out", () => {
    const s = summarizeSession([
      ...Array.from({ length: 6 }, () => trial({ outcome: "correct" })),
      trial({ outcome: "wrong_key" }),
      trial({ outcome: "wrong_key" }),
      trial({ outcome: "miss", rt_ms: null }),
      trial({ outcome: "miss", rt_ms: null }),
      trial({ outcome: "anticipation", rt_ms: 50 }),
    ]);
    expect(s.accuracy).toBe(0.75);
  });

  it("takes the median of the sorted hit RTs, not their mean, for a skewed list", () => {
    const s = summarizeSession([900, 240, 200, 230, 210, 220].map((rt_ms) => trial({ rt_ms })));
    expect(s.medianRtMs).toBe(225);
    expect([s.minRtMs, s.maxRtMs]).toEqual([200, 900]);
  });

  it("leaves accuracy null for simple-response sessions", () => {
    const s = summarizeSession([trial(), trial({ outcome: "miss", rt_ms: null })]);
    expect(s.accuracy).toBeNull();
    expect(s.nMisses).toBe(1);
  });

  it.each([
    ["null", 0],
    ["not json", 0],
    ["[3]", 0],
    ['{"prematurePresses":"2"}', 0],
    ['{"prematurePresses":2}', 2],
    ["", 0],
  ])("reads premature presses from extra text %j as %i", (extra, expected) => {
    expect(prematureCount({ extra_json: extra })).toBe(expected);
  });

  it("adds premature presses of every trial, catch trials included, to the false alarms", () => {
    const s = summarizeSession([
      catchTrial({ extra_json: '{"prematurePresses":2}' }),
      trial({ extra_json: '{"prematurePresses":1}' }),
    ]);
    expect(s.nFalseAlarms).toBe(3);
  });

  it("counts an anticipation in its group's n only", () => {
    const s = summarizeSession([
      trial({ outcome: "anticipation", rt_ms: 40, stim: left(20) }),
      trial({ rt_ms: 350, stim: left(20) }),
    ]);
    expect(s.nAnticipations).toBe(1);
    expect(s.byEccentricity).toEqual([
      { eccentricityDeg: 20, n: 2, nHits: 1, meanRtMs: 350, sdRtMs: 0 },
    ]);
    expect(s.meanRtMs).toBe(350);
  });

  it("orders eccentricity groups numerically and side groups by first sight", () => {
    const s = summarizeSession([
      trial({ stim: right(30) }),
      trial({ stim: left(10) }),
      trial({ stim: right(20) }),
      trial({ stim_json: '{"xDeg":-10.0,"yDeg":0,"eccentricityDeg":10.0,"side":"left"}' }),
      trial({ stim: right(5), is_catch: true }),
    ]);
    expect(s.byEccentricity.map((g) => [g.eccentricityDeg, g.n])).toEqual([
      [10, 2],
      [20, 1],
      [30, 1],
    ]);
    expect(s.bySide.map((g) => [g.side, g.n])).toEqual([
      ["right", 2],
      ["left", 2],
    ]);
  });

  it("groups a central session at eccentricity 0 on side centre", () => {
    const s = summarizeSession([trial({ stim: { xDeg: 0, yDeg: 0, eccentricityDeg: 0, side: "centre" } })]);
    expect(s.byEccentricity.map((g) => g.eccentricityDeg)).toEqual([0]);
    expect(s.bySide.map((g) => g.side)).toEqual(["centre"]);
  });

  it("counts a trial with damaged stimulus text but puts it in no group", () => {
    const s = summarizeSession([trial({ stim_json: "{broken", outcome: "miss", rt_ms: null })]);
    expect([s.nMeasured, s.nMisses]).toEqual([1, 1]);
    expect(s.byEccentricity).toEqual([]);
    expect(s.bySide).toEqual([]);
  });

  it("skips an empty side and a null eccentricity", () => {
    const s = summarizeSession([trial({ stim: { eccentricityDeg: null, side: "" } })]);
    expect(s.byEccentricity).toEqual([]);
    expect(s.bySide).toEqual([]);
  });
});

describe("parseStim", () => {
  it("gives an empty object for text that is not an object", () => {
    for (const text of ["", "null", "[1]", "{"]) expect(parseStim({ stim_json: text })).toEqual({});
  });

  it("keeps the location's fields", () => {
    const stim = { xDeg: 6.123233995736766e-16, yDeg: -10, eccentricityDeg: 10, angleDeg: 90, side: "centre" };
    expect(parseStim({ stim_json: JSON.stringify(stim) })).toEqual(stim);
  });
});
