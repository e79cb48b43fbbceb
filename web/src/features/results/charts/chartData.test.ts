import { describe, expect, it } from "vitest";
import { session, summaryJson, trial } from "../../../testing/fixtures";
import { summarizeSession } from "../../../domain/summary";
import {
  eccentricityRows,
  histogramBins,
  nearestPoint,
  niceCeiling,
  sideRows,
  trendPoints,
  trialAxisTicks,
  trialPoints,
} from "./chartData";

describe("histogram bins", () => {
  it("counts hit RTs in 50 ms bins from the fastest bin to the slowest", () => {
    const trials = [260, 270, 310, 355, 399].map((rt_ms) => trial({ rt_ms }));
    expect(histogramBins(trials)).toEqual([
      { label: "250", lower: 250, count: 2 },
      { label: "300", lower: 300, count: 1 },
      { label: "350", lower: 350, count: 2 },
    ]);
  });

  it("keeps an empty bin between two filled ones and puts an edge value in the upper bin", () => {
    const trials = [300, 300, 300, 300, 449.9, 450].map((rt_ms) => trial({ rt_ms }));
    expect(histogramBins(trials)?.map((b) => [b.lower, b.count])).toEqual([
      [300, 4],
      [350, 0],
      [400, 1],
      [450, 1],
    ]);
  });

  it("needs five hit RTs; catch trials, anticipations, wrong keys and misses never count", () => {
    const four = [260, 270, 310, 355].map((rt_ms) => trial({ rt_ms }));
    expect(histogramBins(four)).toBeNull();
    const others = [
      trial({ is_catch: true, outcome: "correct", rt_ms: 300 }),
      trial({ outcome: "anticipation", rt_ms: 90 }),
      trial({ outcome: "wrong_key", rt_ms: 400 }),
      trial({ outcome: "miss", rt_ms: null }),
      trial({ outcome: "hit", rt_ms: null }),
    ];
    expect(histogramBins([...four, ...others])).toBeNull();
    expect(histogramBins([...four, trial({ outcome: "correct", rt_ms: 399 })])).toHaveLength(3);
  });
});

describe("trend points", () => {
  it("keeps completed sessions with a readable mean, oldest first, whole milliseconds", () => {
    const points = trendPoints([
      session({ id: "b", started_at: "2026-03-09T10:00:00+00:00", summary_json: summaryJson({ meanRtMs: 401.6 }), session_label: "post" }),
      session({ id: "a", started_at: "2026-03-02T10:00:00+00:00", summary_json: summaryJson({ meanRtMs: 450.4 }) }),
      session({ id: "c", status: "aborted", summary_json: summaryJson({ meanRtMs: 300 }) }),
      session({ id: "d", summary_json: "{not json" }),
      session({ id: "e", summary_json: summaryJson({ meanRtMs: null }) }),
      session({ id: "f", summary_json: null }),
    ]);
    expect(points.map(({ date, meanRt, label }) => [date, meanRt, label])).toEqual([
      ["2026-03-02", 450, "pre"],
      ["2026-03-09", 402, "post"],
    ]);
  });
});

describe("eccentricity rows", () => {
  const at = (eccentricityDeg: number, rt_ms: number) => trial({ rt_ms, stim: { eccentricityDeg, side: "left" } });

  it("joins both sessions' eccentricities in ascending order; a missing group has no bar and SD 0", () => {
    const pre = summarizeSession([at(20, 420), at(10, 400)]);
    const post = summarizeSession([at(10, 360), at(30, 500), at(20, 380), at(30, 520)]);
    expect(eccentricityRows(post, pre)).toEqual([
      { label: "10°", current: 360, currentSd: 0, other: 400, otherSd: 0 },
      { label: "20°", current: 380, currentSd: 0, other: 420, otherSd: 0 },
      { label: "30°", current: 510, currentSd: 10, other: null, otherSd: 0 },
    ]);
  });

  it("has no rows without groups", () => {
    expect(eccentricityRows(summarizeSession([]))).toEqual([]);
  });
});

describe("left and right rows", () => {
  it("groups by eccentricity and side; an all-missed group reads 0 % detected, no RT bar, SD 0", () => {
    const rows = sideRows([
      trial({ rt_ms: 300, stim: { eccentricityDeg: 20, side: "left" } }),
      trial({ rt_ms: 340, stim: { eccentricityDeg: 20, side: "left" } }),
      trial({ outcome: "wrong_key", rt_ms: 500, stim: { eccentricityDeg: 20, side: "left" } }),
      trial({ outcome: "miss", rt_ms: null, stim: { eccentricityDeg: 20, side: "right" } }),
      trial({ rt_ms: 280, stim: { eccentricityDeg: 10, side: "right" } }),
      trial({ is_catch: true, stim: null }),
      trial({ stim_json: "damaged" }),
    ]);
    expect(rows.rt).toEqual([
      { label: "10°", left: null, leftSd: 0, right: 280, rightSd: 0 },
      { label: "20°", left: 320, leftSd: 20, right: null, rightSd: 0 },
    ]);
    expect(rows.detection).toEqual([
      { label: "10°", left: null, right: 100 },
      { label: "20°", left: 100, right: 0 },
    ]);
  });

  it("has nothing for a central session", () => {
    expect(sideRows([trial({ stim: { eccentricityDeg: 0, side: "centre" } })])).toEqual({ rt: [], detection: [] });
  });
});

describe("trial points", () => {
  it("shows every answered measured trial, numbered from 1", () => {
    const points = trialPoints([
      trial({ trial_index: 0, rt_ms: 312.6 }),
      trial({ trial_index: 1, outcome: "anticipation", rt_ms: 80 }),
      trial({ trial_index: 2, outcome: "miss", rt_ms: null }),
      trial({ trial_index: 3, is_catch: true, outcome: "false_alarm", rt_ms: 250 }),
    ]);
    expect(points).toEqual([
      { trial: 1, rt: 313 },
      { trial: 2, rt: 80 },
    ]);
  });
});

describe("per-trial chart helpers", () => {
  it.each([
    [637, 800],
    [600, 600],
    [410, 600],
    [95, 100],
    [1234, 1600],
    [0, 1],
  ])("rounds a top of %d up to %d", (value, top) => {
    expect(niceCeiling(value)).toBe(top);
  });

  it("finds the point drawn nearest the pointer", () => {
    const points = [
      { trial: 1, rt: 300 },
      { trial: 2, rt: 500 },
      { trial: 3, rt: 310 },
    ];
    const place = (p: { trial: number; rt: number }): [number, number] => [p.trial * 10, 600 - p.rt];
    expect(nearestPoint(points, place, 21, 110)).toBe(points[1]);
    expect(nearestPoint(points, place, 29, 290)).toBe(points[2]);
    expect(nearestPoint([], place, 0, 0)).toBeNull();
  });
});

describe("per-trial axis labels", () => {
  it.each([
    [1, [1]],
    [5, [1, 2, 3, 4, 5]],
    [7, [1, 2, 3, 4, 5, 6, 7]],
    [8, [1, 2, 4, 6, 8]],
    [30, [1, 5, 10, 15, 20, 25, 30]],
    [37, [1, 10, 20, 30, 37]],
    [160, [1, 25, 50, 75, 100, 125, 160]],
    [152, [1, 25, 50, 75, 100, 125, 152]],
    [1000, [1, 200, 400, 600, 800, 1000]],
  ])("labels %d trials at %j", (lastTrial, ticks) => {
    expect(trialAxisTicks(lastTrial)).toEqual(ticks);
  });

  it("starts at 1, ends at the last trial, and never puts two labels much closer than the rest", () => {
    for (let last = 2; last <= 3000; last++) {
      const ticks = trialAxisTicks(last);
      expect(ticks.length).toBeLessThanOrEqual(7);
      expect([ticks[0], ticks.at(-1)]).toEqual([1, last]);
      const gaps = ticks.slice(1).map((t, i) => t - ticks[i]);
      expect(Math.min(...gaps) * 3, `${last} trials: ${ticks.join(", ")}`).toBeGreaterThan(Math.max(...gaps));
    }
  });
});
