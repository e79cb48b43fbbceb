import { describe, expect, it } from "vitest";
import { readCalibration } from "./calibration";

describe("the stored calibration", () => {
  it("keeps a usable stored value", () => {
    expect(readCalibration({ screenWidthMm: 600, viewingDistanceCm: 70 })).toEqual({ screenWidthMm: 600, viewingDistanceCm: 70 });
  });

  it.each([
    null,
    530,
    "text",
    {},
    { screenWidthMm: 530 },
    { screenWidthMm: "530", viewingDistanceCm: 60 },
    { screenWidthMm: 0, viewingDistanceCm: 60 },
  ])("reads %j as no calibration", (stored) => {
    expect(readCalibration(stored)).toBeNull();
  });
});
