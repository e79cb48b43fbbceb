import { describe, expect, it } from "vitest";
import { mean, median, populationSd, ratio } from "./stats";

describe("statistics helpers", () => {
  it("give null for an empty list", () => {
    expect([mean([]), median([]), populationSd([])]).toEqual([null, null, null]);
  });

  it("compute mean, median and population SD", () => {
    const rts = [600, 300, 500, 400];
    expect(mean(rts)).toBe(450);
    expect(median(rts)).toBe(450);
    expect(populationSd(rts)).toBeCloseTo(111.8034, 4);
    expect(rts).toEqual([600, 300, 500, 400]);
  });

  it("take the middle value of an odd count and sort numerically", () => {
    expect(median([100, 9, 20])).toBe(20);
  });

  it("give SD 0 for a single value", () => {
    expect(populationSd([312.5])).toBe(0);
  });

  it("give no ratio where the divisor is 0", () => {
    expect([ratio(1, 2), ratio(-1, 4), ratio(0, 5)]).toEqual([0.5, -0.25, 0]);
    expect([ratio(1, 0), ratio(-1, 0), ratio(0, 0)]).toEqual([null, null, null]);
  });
});
