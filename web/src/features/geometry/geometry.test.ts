import { describe, expect, it } from "vitest";
import { builtinProtocols } from "../protocols";
import {
  degToPx,
  fitsOnScreen,
  nonFittingLocations,
  polarToScreen,
  stimulusSizePx,
  usableHalfFieldDeg,
  type CalibrationValue,
} from "./geometry";

const calibration: CalibrationValue = { screenWidthMm: 530, viewingDistanceCm: 60 };
const display = { screenWidthPx: 1920 };
const aspect = 1080 / 1920;

describe("visual-angle geometry", () => {
  it("matches the worked figures of a 530 mm screen at 60 cm", () => {
    expect(degToPx(10, calibration, display)).toBeCloseTo(383.3, 1);
    expect(stimulusSizePx(2, 0, calibration, display)).toBeCloseTo(75.9, 1);
    expect(stimulusSizePx(2, 20, calibration, display)).toBeCloseTo(85.9, 1);
    expect(stimulusSizePx(2, 40, calibration, display)).toBeCloseTo(129.3, 1);
    expect(usableHalfFieldDeg(calibration)).toBeCloseTo(23.8, 1);
  });

  it("maps angles by the tangent, signed, with 0 at the centre", () => {
    expect(degToPx(0, calibration, display)).toBe(0);
    expect(degToPx(-25, calibration, display)).toBe(-degToPx(25, calibration, display));
    // Linear scaling would give 2x; the tangent grows faster.
    expect(degToPx(40, calibration, display)).toBeGreaterThan(2 * degToPx(20, calibration, display));
    expect(stimulusSizePx(3, 0, calibration, display)).toBeCloseTo(2 * degToPx(1.5, calibration, display), 9);
  });

  it("splits the radial offset into screen axes with y growing downward", () => {
    const r = degToPx(10, calibration, display);
    const up = polarToScreen(10, 90, calibration, display);
    expect(up.yPx).toBeCloseTo(-r, 9);
    expect(up.xPx).not.toBe(0);
    expect(Math.abs(up.xPx)).toBeLessThan(1e-12);
    const left = polarToScreen(10, 180, calibration, display);
    expect(left.xPx).toBeCloseTo(-r, 9);
    const downRight = polarToScreen(10, 315, calibration, display);
    expect(downRight.xPx).toBeGreaterThan(0);
    expect(downRight.yPx).toBeGreaterThan(0);
  });
});

describe("fitsOnScreen", () => {
  it("refuses an outer edge at 90 degrees", () => {
    expect(fitsOnScreen(89, 0, 2, calibration, aspect)).toBe(false);
    expect(fitsOnScreen(0, 0, 180, calibration, aspect)).toBe(false);
  });

  it("fits an outer edge landing exactly on the half width", () => {
    const rad = Math.PI / 180;
    const d = 600;
    const outerMm = d * Math.tan(20 * rad) + d * (Math.tan(21 * rad) - Math.tan(20 * rad));
    const exact: CalibrationValue = { screenWidthMm: 2 * outerMm, viewingDistanceCm: 60 };
    expect(fitsOnScreen(20, 0, 2, exact, 1)).toBe(true);
    const narrower: CalibrationValue = { screenWidthMm: 2 * outerMm - 1e-9, viewingDistanceCm: 60 };
    expect(fitsOnScreen(20, 0, 2, narrower, 1)).toBe(false);
  });

  it("checks the vertical extent against the screen's height", () => {
    expect(fitsOnScreen(20, 0, 1.5, calibration, aspect)).toBe(true);
    expect(fitsOnScreen(20, 90, 1.5, calibration, aspect)).toBe(false);
  });
});

describe("nonFittingLocations", () => {
  const [peripheral, central, field] = builtinProtocols;

  it("names the eccentricities of a peripheral layout that leave the screen", () => {
    expect(nonFittingLocations(peripheral.layout, 2, calibration, aspect)).toEqual(["30°", "40°"]);
  });

  it("names grid points by eccentricity and direction, in layout order", () => {
    expect(nonFittingLocations(field.layout, 1.5, calibration, aspect)).toEqual([
      "20° at 45°",
      "20° at 90°",
      "20° at 135°",
      "20° at 225°",
      "20° at 270°",
      "20° at 315°",
    ]);
  });

  it("writes numbers in their shortest form", () => {
    const layout = { kind: "peripheral" as const, eccentricitiesDeg: [12.5, 40.0], sides: ["left" as const] };
    expect(nonFittingLocations(layout, 30, calibration, aspect)).toEqual(["12.5°", "40°"]);
  });

  it("finds nothing in a central layout whatever the size", () => {
    expect(nonFittingLocations(central.layout, 170, calibration, aspect)).toEqual([]);
  });
});
