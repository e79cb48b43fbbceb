import { describe, expect, it } from "vitest";
import { session, summaryJson, trial } from "../../testing/fixtures";
import {
  chartPanelsFor,
  frameDropCell,
  improvementFor,
  locationText,
  msCell,
  pdfFileName,
  preComparisonFor,
  preSummaryFor,
  readinessLine,
  summaryToWriteBack,
} from "./resultsView";
import { changeDisplay } from "./display";
import { serializeSummary, summarizeSession } from "../../domain/summary";

describe("summary write-back", () => {
  const text = serializeSummary(summarizeSession([trial()]));

  it.each([
    ["an older stored form", { status: "completed", summary_json: '{"nMeasured":1}' }, text],
    ["no stored summary", { status: "aborted", summary_json: null }, text],
    ["a stored text equal but for spacing", { status: "completed", summary_json: text.replace(",", ", ") }, text],
    ["the same text", { status: "completed", summary_json: text }, null],
    ["a session still in progress", { status: "in_progress", summary_json: null }, null],
  ] as const)("%s: %s", (_what, fields, expected) => {
    expect(summaryToWriteBack(session(fields), text)).toBe(expected);
  });

  it("writes nothing before the session and its summary are there", () => {
    expect(summaryToWriteBack(undefined, text)).toBeNull();
    expect(summaryToWriteBack(session(), null)).toBeNull();
  });
});

describe("the pre session's figures", () => {
  const post = session({ session_label: "post" });
  const pre = session({ id: "pre", started_at: "2026-02-01T08:00:00+00:00", summary_json: summaryJson({ meanRtMs: 400 }) });
  const summary = { ...summarizeSession([trial({ rt_ms: 360 })]) };

  it("compares a post session with the stored summary of its pre session", () => {
    const preSummary = preSummaryFor(post, pre);
    const improvement = improvementFor(preSummary, summary);
    expect(improvement).toBe(10);
    expect(preComparisonFor(pre, preSummary, improvement)).toEqual({
      date: "2026-02-01",
      summary: { meanRtMs: 400 },
      improvementPct: 10,
    });
  });

  it.each([
    ["a pre session, even with an earlier pre", session({ session_label: "pre" }), pre],
    ["no comparison session", post, null],
    ["an unreadable pre summary", post, { ...pre, summary_json: "{oops" }],
    ["a pre summary without a mean", post, { ...pre, summary_json: summaryJson({ meanRtMs: null }) }],
    ["a pre mean of 0", post, { ...pre, summary_json: summaryJson({ meanRtMs: 0 }) }],
  ])("no change for %s", (_what, current, comparison) => {
    const preSummary = preSummaryFor(current, comparison);
    expect(improvementFor(preSummary, summary)).toBeNull();
    expect(preComparisonFor(comparison, preSummary, improvementFor(preSummary, summary))).toBeNull();
  });

  it("has no change when this session has no mean", () => {
    expect(improvementFor({ meanRtMs: 400 }, summarizeSession([trial({ outcome: "miss", rt_ms: null })]))).toBeNull();
  });

  it.each([
    [10, "▲ 10.0%", true],
    [0, "▲ 0.0%", true],
    [-12.34, "▼ 12.3%", false],
    [-0.05, "▼ 0.1%", false],
  ])("shows %d as %s", (value, text, gain) => {
    expect(changeDisplay(value)).toEqual({ text, gain });
  });
});

describe("readiness line", () => {
  it.each([
    [{ sleptHours: 5.5, fatigue: 3, notes: "night shift" }, "Before the test: tired, 5.5 h of sleep (night shift)."],
    [{ sleptHours: null, fatigue: 1, notes: "" }, "Before the test: well rested."],
    [{ sleptHours: 7, fatigue: 9, notes: "" }, "Before the test: 7 h of sleep."],
    [{ sleptHours: null, fatigue: 0, notes: "headache" }, "Before the test: headache."],
    [{ sleptHours: null, fatigue: 0, notes: "" }, null],
  ])("%j", (readiness, line) => {
    expect(readinessLine(readiness)).toBe(line);
  });
});

describe("trial table cells", () => {
  it.each([
    [{ is_catch: true, stim_json: "{}" }, "catch (no stimulus)"],
    [{ stim_json: '{"xDeg":7.07,"yDeg":7.07,"eccentricityDeg":10,"angleDeg":45,"side":"right"}' }, "10° at 45°"],
    [{ stim_json: '{"xDeg":0,"yDeg":0,"eccentricityDeg":0,"side":"centre"}' }, "centre"],
    [{ stim_json: '{"xDeg":-20,"yDeg":0,"eccentricityDeg":20,"side":"left"}' }, "20° left"],
    [{ stim_json: "not json" }, "—"],
    [{ stim_json: "[1,2]" }, "—"],
  ])("location of %j", (fields, text) => {
    expect(locationText(trial(fields))).toBe(text);
  });

  it("shows whole milliseconds, a dash for no RT and frame drops only when there were any", () => {
    expect([msCell(312.5), msCell(null), frameDropCell(0), frameDropCell(2)]).toEqual(["313 ms", "—", "", "2"]);
  });
});

describe("page details", () => {
  it("names the PDF after the compact CSV", () => {
    expect(pdfFileName("corvanta_CH1_post_2026-03-05_09-41-07.csv")).toBe("corvanta_CH1_post_2026-03-05_09-41-07.pdf");
  });

  it("shows and reports the chart panels that suit the test type, in report order", () => {
    expect(chartPanelsFor("peripheral_rt")).toEqual(["eccentricity", "sides", "perTrial"]);
    expect(chartPanelsFor("choice_rt")).toEqual(["eccentricity", "sides", "perTrial"]);
    expect(chartPanelsFor("visual_field")).toEqual(["fieldMaps", "perTrial"]);
    expect(chartPanelsFor("central_rt")).toEqual(["perTrial"]);
  });
});
