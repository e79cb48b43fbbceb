import { describe, expect, it } from "vitest";
import { formatLength, mmToUnit, parseDecimal, unitToMm } from "./units";

describe("length units", () => {
  it.each([
    [530, "cm", 53],
    [530, "in", 20.9],
    [530, "m", 0.53],
    [600, "m", 0.6],
    [1.5, "cm", 0.2],
    [145, "m", 0.15],
    [1005, "m", 1.01],
    [-1.5, "cm", -0.2],
    [5, "m", 0.01],
    [-0.1, "cm", 0],
  ] as const)("%s mm in %s is %s", (mm, unit, value) => {
    expect(Object.is(mmToUnit(mm, unit), value)).toBe(true);
  });

  it("converts back without rounding", () => {
    expect(unitToMm(20.9, "in")).toBeCloseTo(530.86, 9);
    expect(unitToMm(0.53, "m")).toBe(530);
  });

  it.each([
    [530, "cm", "53 cm"],
    [530, "in", "20.9 in"],
    [530, "m", "0.53 m"],
    [600, "m", "0.6 m"],
    [0, "cm", "0 cm"],
  ] as const)("formats %s mm in %s as %s", (mm, unit, text) => {
    expect(formatLength(mm, unit)).toBe(text);
  });
});

describe("parseDecimal", () => {
  it.each([
    ["60,5", 60.5],
    ["60.5", 60.5],
    ["60", 60],
    [" 53 ", 53],
  ])("reads %j as %s", (text, value) => {
    expect(parseDecimal(text)).toBe(value);
  });

  it.each(["", "-5", "+5", "1e3", ".5", "5.", "1,2,3", "1 000", "1.2.3", "abc"])("refuses %j", (text) => {
    expect(parseDecimal(text)).toBeNaN();
  });
});
