import { describe, expect, it } from "vitest";
import { labelWidth, monotonePath, trendLayout, yTicks } from "./trendLayout";

const dates = (n: number) => Array.from({ length: n }, (_, i) => `2026-${String(1 + (i % 12)).padStart(2, "0")}-31`);

describe("trend layout", () => {
  it.each([
    [2, 400],
    [7, 600],
    [20, 1000],
    [40, 640],
    [3, 260],
  ])("keeps %i date labels inside a chart %i px wide and apart, at most six", (n, width) => {
    const labels = dates(n);
    const { xs, labelled } = trendLayout(width, 240, labels, labels.map(() => 400));
    const w = labelWidth(labels[0]);
    expect(labelled[0]).toBe(0);
    expect(labelled.length).toBeLessThanOrEqual(6);
    for (const i of labelled) {
      expect(xs[i] - w / 2).toBeGreaterThanOrEqual(0);
      expect(xs[i] + w / 2).toBeLessThanOrEqual(width);
    }
    for (let k = 1; k < labelled.length; k++) expect(xs[labelled[k]] - xs[labelled[k - 1]]).toBeGreaterThan(w);
  });

  it("spaces the points evenly, oldest at the left, and puts the value 0 on the axis", () => {
    const { xs, plot, y, ticks } = trendLayout(800, 240, dates(3), [300, 420, 360]);
    expect(xs[1] - xs[0]).toBeCloseTo(xs[2] - xs[1]);
    expect(xs[0]).toBeGreaterThan(plot.left);
    expect(y(0)).toBe(plot.bottom);
    expect(y(ticks[ticks.length - 1])).toBe(plot.top);
  });

  it.each([
    [300, [0, 75, 150, 225, 300]],
    [412, [0, 150, 300, 450, 600]],
    [1210, [0, 350, 700, 1050, 1400]],
    [38, [0, 10, 20, 30, 40]],
  ])("gives five round ticks from 0 for a top value of %i", (max, ticks) => {
    expect(yTicks(max)).toEqual(ticks);
  });

  it("draws a line that stays flat along equal values and never overshoots a point", () => {
    const d = monotonePath([[0, 100], [10, 100], [20, 50], [30, 80]]);
    const numbers = d.match(/-?\d+(\.\d+)?/g)!.map(Number);
    const ys = numbers.filter((_, i) => i % 2 === 1);
    expect(Math.min(...ys)).toBeGreaterThanOrEqual(50);
    expect(Math.max(...ys)).toBeLessThanOrEqual(100);
    // The first segment runs between two equal values: both its control points sit on them.
    expect(numbers.slice(2, 6).filter((_, i) => i % 2 === 1)).toEqual([100, 100]);
  });
});
