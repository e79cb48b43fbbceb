import { describe, expect, it } from "vitest";
import type { Session } from "../../lib/records";
import { type SessionSummary, summarizeSession } from "../../domain/summary";
import { session, summaryJson, trial } from "../../testing/fixtures";
import { type Insight, comparisonInsights, sessionInsights } from "./insights";

function summary(fields: Partial<SessionSummary> = {}): SessionSummary {
  return {
    ...summarizeSession([]),
    nMeasured: 10,
    nHits: 10,
    nDetected: 10,
    meanRtMs: 400,
    ...fields,
  };
}

const side = (s: string, n: number, nHits: number, meanRtMs: number | null) => ({
  side: s,
  n,
  nHits,
  meanRtMs,
  sdRtMs: 0,
});
const ecc = (eccentricityDeg: number, n: number, nHits: number) => ({
  eccentricityDeg,
  n,
  nHits,
  meanRtMs: 400,
  sdRtMs: 0,
});

const notes = (s: Partial<SessionSummary>, readiness: Parameters<typeof sessionInsights>[2] = null) =>
  sessionInsights(summary(s), [], readiness);

describe("sessionInsights", () => {
  it("gives no notes for an unremarkable session", () => {
    expect(notes({})).toEqual([]);
  });

  it("warns about readiness, hours slept first, then the fatigue label", () => {
    const [note] = notes({}, { sleptHours: 5, fatigue: 3, notes: "" });
    expect(note.severity).toBe("warning");
    expect(note.text.indexOf("5 h")).toBeGreaterThan(-1);
    expect(note.text.indexOf("5 h")).toBeLessThan(note.text.indexOf("tired"));
    expect(notes({}, { sleptHours: 6, fatigue: 2, notes: "" })).toEqual([]);
  });

  it("gives a readiness note without a label for a fatigue rating outside 1..4", () => {
    const [note] = notes({}, { sleptHours: null, fatigue: 7, notes: "" });
    expect(note.severity).toBe("warning");
    expect(note.text).not.toMatch(/fatigue rated/);
  });

  it.each([
    [2, 2, false],
    [3, 0, true],
    [0, 3, true],
  ])("warns of guessing with %i anticipations and %i false alarms: %s", (a, f, expected) => {
    const found = notes({ nAnticipations: a, nFalseAlarms: f });
    expect(found.length > 0).toBe(expected);
    if (expected) expect(found[0].text).toMatch(new RegExp(`${a}\\D+${f}`));
  });

  it.each([
    [1, 3, "1 anticipation and 3 false alarms: "],
    [3, 1, "3 anticipations and 1 false alarm: "],
    [0, 4, "0 anticipations and 4 false alarms: "],
  ])("words %i anticipations and %i false alarms as %j", (a, f, lead) => {
    expect(notes({ nAnticipations: a, nFalseAlarms: f })[0].text.startsWith(lead)).toBe(true);
  });

  it.each<[number, number, number, Insight["severity"] | null]>([
    [40, 12, 0, null],
    [40, 13, 0, "warning"],
    [20, 0, 0, "positive"],
    [19, 0, 0, null],
    [20, 0, 1, null],
  ])("with %i measured and %i misses (%i anticipations) gives %s", (m, misses, a, expected) => {
    const found = notes({ nMeasured: m, nMisses: misses, nAnticipations: a, nFalseAlarms: 1 });
    expect(found.length ? found[0].severity : null).toBe(expected);
    if (expected === "warning") expect(found[0].text).toContain("33%");
  });

  it("notes a left/right RT difference only above 15 %", () => {
    expect(notes({ bySide: [side("left", 5, 5, 460), side("right", 5, 5, 400)] })).toEqual([]);
    const [note] = notes({ bySide: [side("left", 5, 5, 461), side("right", 5, 5, 400)] });
    expect(note.severity).toBe("info");
    expect(note.text).toMatch(/left.*15%.*461 ms.*400 ms/);
  });

  it("needs five detected trials on each side for the RT note", () => {
    expect(notes({ bySide: [side("left", 7, 4, 600), side("right", 7, 7, 400)] })).toHaveLength(0);
  });

  it("warns of a detection difference between the sides above 0.25", () => {
    expect(notes({ bySide: [side("left", 10, 10, null), side("right", 8, 6, null)] })).toEqual([]);
    const [note] = notes({ bySide: [side("left", 10, 10, null), side("right", 8, 5, null)] });
    expect(note.severity).toBe("warning");
    expect(note.text).toMatch(/right.*63%.*100%/);
  });

  it.each([
    ["the right side at 7 trials", [side("left", 10, 10, null), side("right", 7, 2, null)], 0],
    ["the left side at 7 trials", [side("left", 7, 2, null), side("right", 10, 10, null)], 0],
    ["both sides at 8 trials", [side("left", 8, 8, null), side("right", 8, 2, null)], 1],
  ])("compares detection by side only with 8 trials or more on each: %s", (_, bySide, count) => {
    expect(notes({ bySide })).toHaveLength(count);
  });

  it("shows detection rates as whole percents, rounded", () => {
    const [note] = notes({ bySide: [side("left", 24, 16, null), side("right", 24, 24, null)] });
    expect(note.text).toContain("on the left (67% against 100%)");
  });

  it("considers only eccentricity groups of at least four trials for the fall-off", () => {
    const byEccentricity = [ecc(10, 6, 6), ecc(20, 6, 5), ecc(30, 6, 3), ecc(40, 3, 0)];
    const [note] = notes({ byEccentricity });
    expect(note.severity).toBe("info");
    expect(note.text).toMatch(/^At 30° only 50%/);
    expect(note.text.endsWith("20°.")).toBe(true);
    expect(notes({ byEccentricity: [ecc(10, 6, 4), ecc(30, 6, 3)] })).toEqual([]);
    expect(notes({ byEccentricity: [ecc(10, 6, 6), ecc(30, 6, 4)] })).toEqual([]);
  });

  function driftTrials(rts: number[]) {
    // Stored out of order on purpose: drift follows trial_index, and catch trials do not count.
    return rts
      .map((rt_ms, i) => trial({ trial_index: i, rt_ms }))
      .reverse()
      .concat(trial({ trial_index: 99, is_catch: true, outcome: "correct", rt_ms: 5000 }));
  }

  it.each([
    [[...Array(6).fill(400), ...Array(6).fill(480)], /slowed by 20%/],
    [[...Array(6).fill(500), ...Array(7).fill(400)], /sped up by 20%/],
  ])("notes drift within the session", (rts, pattern) => {
    const [note] = sessionInsights(summary(), driftTrials(rts), null);
    expect(note.severity).toBe("info");
    expect(note.text).toMatch(pattern);
  });

  it("needs twelve drift trials", () => {
    const rts = [...Array(5).fill(400), ...Array(6).fill(900)];
    expect(sessionInsights(summary(), driftTrials(rts), null)).toEqual([]);
  });

  it("gives no RT asymmetry or drift note where a mean RT of 0 would divide", () => {
    expect(notes({ bySide: [side("left", 5, 5, 0), side("right", 5, 5, 400)] })).toEqual([]);
    expect(notes({ bySide: [side("left", 5, 5, 0), side("right", 5, 5, 0)] })).toEqual([]);
    const fromZero = [...Array(6).fill(0), ...Array(6).fill(400)];
    expect(sessionInsights(summary(), driftTrials(fromZero), null)).toEqual([]);
  });

  it("warns of low choice accuracy only with wrong keys", () => {
    expect(notes({ accuracy: 0.85, nWrongKey: 3 })[0].text).toContain("85%");
    expect(notes({ accuracy: 0.95, nWrongKey: 1 })).toEqual([]);
    expect(notes({ accuracy: 0.9, nWrongKey: 2 })).toEqual([]);
    expect(notes({ accuracy: null })).toEqual([]);
  });

  it("lists notes in rule order", () => {
    const found = notes(
      { nAnticipations: 4, accuracy: 0.5, nWrongKey: 5 },
      { sleptHours: 4, fatigue: 1, notes: "" },
    );
    expect(found.map((n) => n.text.slice(0, 12))).toEqual([
      "Readiness: o",
      "4 anticipati",
      "Choice accur",
    ]);
  });
});

describe("comparisonInsights", () => {
  const current = session({ id: "now", started_at: "2026-05-01T10:00:00+00:00" });
  const earlier = (means: (number | null)[], fields: Partial<Session> = {}) =>
    means.map((m, i) =>
      session({
        id: `e${i}`,
        started_at: `2026-04-0${i + 1}T10:00:00.123456789+00:00`,
        summary_json: summaryJson({ meanRtMs: m }),
        ...fields,
      }),
    );
  const compare = (meanRtMs: number | null, sessions: Session[]) =>
    comparisonInsights({ session: current, summary: summary({ meanRtMs }) }, sessions);

  it("gives nothing for a first session or a session without a mean", () => {
    expect(compare(450, [])).toEqual([]);
    expect(compare(450, [current])).toEqual([]);
    expect(compare(null, earlier([500]))).toEqual([]);
  });

  it("reports a falling trend without a last-session note within 10 %", () => {
    expect(compare(450, earlier([500, 480]))).toEqual([
      { severity: "positive", text: "Responses became faster over the last three sessions." },
    ]);
  });

  it("reads the trend from the two latest earlier means, not the first two", () => {
    expect(compare(380, earlier([300, 500, 400]))).toEqual([
      { severity: "positive", text: "Responses became faster over the last three sessions." },
    ]);
  });

  it.each([550, 450])("gives no last-session note for %i ms after 500 ms, a change of exactly 10 %%", (mean) => {
    expect(compare(mean, earlier([500]))).toEqual([]);
  });

  it.each([
    [[0], []],
    [[0, 0, 0], []],
    [[500, 0], []],
    [[0, 600], ["25% faster"]],
  ])("compares only with earlier means above 0: %j", (means, leads) => {
    const found = compare(450, earlier(means));
    expect(found.map((n) => n.text.slice(0, 10))).toEqual(leads);
  });

  it("compares with the last session and, from three on, with the average", () => {
    const at560 = compare(560, earlier([500, 500, 500]));
    expect(at560.map((n) => n.severity)).toEqual(["info"]);
    expect(at560[0].text).toMatch(/^12% slower.*500 ms → 560 ms/);
    const at580 = compare(580, earlier([500, 500, 500]));
    expect(at580.map((n) => n.text.slice(0, 11))).toEqual(["16% slower ", "16% slower "]);
    expect(at580[1].text).toContain("3 earlier");
  });

  it("names the test type of a faster session", () => {
    const [note] = compare(400, earlier([500]));
    expect(note).toEqual({
      severity: "positive",
      text: "20% faster than the last peripheral rt session (500 ms → 400 ms).",
    });
  });

  it("orders earlier sessions by time and skips unusable summaries", () => {
    const sessions = [
      ...earlier([600]).map((s) => ({ ...s, started_at: "2026-04-20T00:00:00+00:00" })),
      ...earlier([300, null]),
      session({ id: "bad", started_at: "2026-04-25T00:00:00+00:00", summary_json: "{oops" }),
    ];
    // Means in time order: 300, 600; the last is 600, so 450 is 25 % faster; no trend.
    expect(compare(450, sessions).map((n) => n.text.slice(0, 10))).toEqual(["25% faster"]);
  });

  it("never compares with sessions in progress, aborted, of another type or later", () => {
    const sessions = [
      ...earlier([900], { status: "in_progress" }),
      ...earlier([900], { status: "aborted" }),
      ...earlier([900], { test_type: "central_rt" }),
      ...earlier([900], { started_at: "2026-05-01T10:00:00.001+00:00" }),
      ...earlier([900], { summary_json: null }),
    ];
    expect(compare(450, sessions)).toEqual([]);
  });
});
