import { describe, expect, it } from "vitest";
import { labelStep, linePath, plotArea, roundedTopBar, wholeTicks, yScale } from "./chartGeometry";

describe("wholeTicks", () => {
  it.each([
    [17, [0, 5, 10, 15, 20]],
    [3, [0, 1, 2, 3]],
    [1, [0, 1]],
    [0, [0, 1]],
    [120, [0, 50, 100, 150]],
    [40, [0, 10, 20, 30, 40]],
  ])("covers %d with whole steps", (max, ticks) => {
    expect(wholeTicks(max)).toEqual(ticks);
  });
});

describe("chart shapes", () => {
  it("maps 0 to the plot's bottom and the top value to its top", () => {
    const plot = plotArea(400, 240);
    const y = yScale(plot, 20);
    expect([y(0), y(20)]).toEqual([plot.y1, plot.y0]);
  });

  it("bridges a month without a value", () => {
    expect(linePath([{ x: 0, y: 10 }, { x: 10, y: null }, { x: 20, y: 30 }])).toBe("M0,10L20,30");
    expect(linePath([{ x: 0, y: null }])).toBe("");
  });

  it("rounds the top corners by no more than the bar allows", () => {
    expect(roundedTopBar(0, 0, 10, 20, 3)).toBe("M0,20V3Q0,0 3,0H7Q10,0 10,3V20Z");
    expect(roundedTopBar(0, 0, 10, 1, 3)).toBe("M0,1V1Q0,0 1,0H9Q10,0 10,1V1Z");
  });

  it.each([
    [60, 40, 1],
    [30, 40, 2],
    [12, 40, 4],
  ])("a band of %d px with labels of %d px shows every %d. label", (band, label, step) => {
    expect(labelStep(band, label)).toBe(step);
  });
});
