import { describe, expect, it } from "vitest";
import { isCurrentEntry, navItems } from "./navItems";
import { needsCalibrationRedirect, type CalibrationRead } from "./startup";

describe("current navigation entry", () => {
  const cases: [path: string, current: string | null][] = [
    ["/", "/"],
    ["/patients", "/patients"],
    ["/patients/abc", "/patients"],
    ["/patientsx", null],
    ["/run-test", "/run-test"],
    ["/help", "/help"],
    ["/help/faq-troubleshooting", "/help"],
    ["/sessions/s1", null],
    ["/compare/a/b", null],
    ["/calibration", null],
    ["/nowhere", null],
  ];
  it.each(cases)("%s marks %s", (path, current) => {
    const marked = navItems.filter((item) => isCurrentEntry(path, item.to)).map((item) => item.to);
    expect(marked).toEqual(current === null ? [] : [current]);
  });
});

describe("first-run redirect", () => {
  const none: CalibrationRead = { status: "success", data: null };
  const stored: CalibrationRead = { status: "success", data: { screenWidthMm: 530, viewingDistanceCm: 60 } };
  const cases: [string, CalibrationRead, string, boolean][] = [
    ["nothing stored, dashboard", none, "/", true],
    ["nothing stored, a deep page", none, "/patients/p1", true],
    ["nothing stored, unknown path", none, "/nowhere", true],
    ["nothing stored, the wizard", none, "/calibration", false],
    ["nothing stored, the guide", none, "/help", false],
    ["nothing stored, a guide topic", none, "/help/getting-started", false],
    ["a calibration stored", stored, "/", false],
    ["a stored value of another shape counts as stored", { status: "success", data: 5 }, "/", false],
    ["still loading", { status: "pending", data: undefined }, "/", false],
    ["the read failed", { status: "error", data: undefined }, "/", false],
  ];
  it.each(cases)("%s", (_, read, path, expected) => {
    expect(needsCalibrationRedirect(read, path)).toBe(expected);
  });
});
