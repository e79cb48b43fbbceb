import { describe, expect, it } from "vitest";
import { patient } from "../testing/fixtures";
import { patientDisplayName } from "./names";
import { readinessConcern, readinessFromJson } from "./readiness";

describe("readinessConcern", () => {
  it.each([
    [5.5, 1, true],
    [6, 2, false],
    [null, 3, true],
    [null, 2, false],
  ])("slept %s with fatigue %i: %s", (sleptHours, fatigue, expected) => {
    expect(readinessConcern({ sleptHours, fatigue, notes: "" })).toBe(expected);
  });
});

describe("readinessFromJson", () => {
  it("reads a stored record and refuses text that is not one", () => {
    expect(readinessFromJson('{"sleptHours":7.5,"fatigue":2,"notes":"ok"}')).toEqual({
      sleptHours: 7.5,
      fatigue: 2,
      notes: "ok",
    });
    expect(readinessFromJson(null)).toBeNull();
    expect(readinessFromJson("oops")).toBeNull();
  });

  it("reads fields of the wrong type as not given", () => {
    const r = readinessFromJson('{"sleptHours":"4","fatigue":"4"}');
    expect(r).toEqual({ sleptHours: null, fatigue: 0, notes: "" });
    expect(readinessConcern(r!)).toBe(false);
  });
});

describe("patientDisplayName", () => {
  it.each([
    ["Doe", "Jane", "Doe, Jane"],
    ["", "Jane", "Jane"],
    ["Doe", "", "Doe"],
    ["", "", ""],
  ])("last %j, first %j gives %j", (last_name, first_name, expected) => {
    expect(patientDisplayName(patient({ last_name, first_name }))).toBe(expected);
  });
});
