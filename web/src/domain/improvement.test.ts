import { describe, expect, it } from "vitest";
import { improvementPercent } from "./improvement";

describe("improvementPercent", () => {
  it("is positive when the post session is faster", () => {
    expect(improvementPercent(400, 360)).toBe(10);
    expect(improvementPercent(400, 440)).toBe(-10);
  });

  it("is absent for a pre mean of 0", () => {
    expect(improvementPercent(0, 300)).toBeNull();
    expect(improvementPercent(0, 0)).toBeNull();
  });
});
