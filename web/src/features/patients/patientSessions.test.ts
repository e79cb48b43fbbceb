import { describe, expect, it } from "vitest";
import { patient, session, summaryJson } from "../../testing/fixtures";
import {
  patientSummaryLine,
  progressGroups,
  sessionMeanRtText,
} from "./patientSessions";

describe("progress trends", () => {
  it("draws one trend per test type with two completed sessions, in order of first appearance", () => {
    const sessions = [
      session({ id: "c1", test_type: "central_rt" }),
      session({ id: "p3", test_type: "peripheral_rt" }),
      session({ id: "v1", test_type: "visual_field", status: "aborted" }),
      session({ id: "p2", test_type: "peripheral_rt", status: "in_progress" }),
      session({ id: "v2", test_type: "visual_field" }),
      session({ id: "c2", test_type: "central_rt" }),
      session({ id: "p1", test_type: "peripheral_rt" }),
      session({ id: "x1", test_type: "odd_type" }),
      session({ id: "x2", test_type: "odd_type" }),
    ];
    expect(progressGroups(sessions).map((g) => [g.testType, g.sessions.map((s) => s.id)])).toEqual([
      ["central_rt", ["c1", "c2"]],
      ["peripheral_rt", ["p3", "p1"]],
      ["odd_type", ["x1", "x2"]],
    ]);
  });

  it("gives nothing for a type with a single completed session", () => {
    const sessions = [
      session({ id: "p1", test_type: "peripheral_rt" }),
      session({ id: "p2", test_type: "peripheral_rt" }),
      session({ id: "c1", test_type: "central_rt" }),
    ];
    expect(progressGroups(sessions).map((g) => g.testType)).toEqual(["peripheral_rt"]);
  });
});

describe("patient page lines", () => {
  it.each([
    [patient({ external_id: "A-17", dob: "1980-02-03" }), 2, "Chart ID A-17 · Born 1980-02-03 · 2 completed sessions"],
    [patient({ dob: "1980-02-03" }), 1, "Born 1980-02-03 · 1 completed session"],
    [patient({ external_id: "A-17" }), 0, "Chart ID A-17 · 0 completed sessions"],
  ])("summarises %#", (record, count, line) => {
    expect(patientSummaryLine(record, count)).toBe(line);
  });

  it.each([
    [summaryJson({ meanRtMs: 312.5 }), "313 ms"],
    [summaryJson({ meanRtMs: null }), "—"],
    ["", "—"],
    [null, "—"],
    ["{not json", "—"],
    ["[1,2]", "—"],
  ])("reads the mean RT of summary %j as %s", (summary_json, text) => {
    expect(sessionMeanRtText({ summary_json })).toBe(text);
  });
});
