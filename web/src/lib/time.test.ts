import { describe, expect, it } from "vitest";
import { timestampMs } from "./time";

describe("timestampMs", () => {
  const base = Date.UTC(2026, 2, 5, 9, 41, 7);

  it.each([
    ["2026-03-05T09:41:07+00:00", base],
    ["2026-03-05T09:41:07.250+00:00", base + 250],
    ["2026-03-05T09:41:07.000250+00:00", base + 0.25],
    ["2026-03-05T11:41:07+02:00", base],
    ["2026-03-05t09:41:07z", base],
    ["2026-03-05 09:41:07-01:30", base + 90 * 60000],
  ])("reads %s", (text, expected) => {
    expect(timestampMs(text)).toBeCloseTo(expected, 3);
  });

  it("orders nine-digit fractions within one millisecond", () => {
    expect(timestampMs("2026-03-05T09:41:07.123456789+00:00")).toBeLessThan(
      timestampMs("2026-03-05T09:41:07.123999999+00:00"),
    );
  });

  it("gives NaN for text that is not a time", () => {
    expect(timestampMs("soon")).toBeNaN();
  });
});
