import type { CalibrationValue } from "../../lib/records";
import type { Layout } from "../protocols";

export type { CalibrationValue };

/** Pixel width of the drawing surface that spans the calibrated width. */
export interface DisplayGeometry {
  screenWidthPx: number;
}

const RAD_PER_DEG = Math.PI / 180;

function distanceMm(calibration: CalibrationValue): number {
  return calibration.viewingDistanceCm * 10;
}

/** Signed on-screen offset of an angle from fixation, by the exact tangent mapping. */
export function degToPx(angleDeg: number, calibration: CalibrationValue, display: DisplayGeometry): number {
  const pxPerMm = display.screenWidthPx / calibration.screenWidthMm;
  return pxPerMm * distanceMm(calibration) * Math.tan(angleDeg * RAD_PER_DEG);
}

/** Radial extent of an object whose edges lie sizeDeg/2 either side of eccentricityDeg. */
export function stimulusSizePx(
  sizeDeg: number,
  eccentricityDeg: number,
  calibration: CalibrationValue,
  display: DisplayGeometry,
): number {
  return (
    degToPx(eccentricityDeg + sizeDeg / 2, calibration, display) -
    degToPx(eccentricityDeg - sizeDeg / 2, calibration, display)
  );
}

export function usableHalfFieldDeg(calibration: CalibrationValue): number {
  return Math.atan(calibration.screenWidthMm / 2 / distanceMm(calibration)) / RAD_PER_DEG;
}

/** Screen offset of a direction (counter-clockwise from the right) at an eccentricity; y grows downward. */
export function polarToScreen(
  eccentricityDeg: number,
  angleDeg: number,
  calibration: CalibrationValue,
  display: DisplayGeometry,
): { xPx: number; yPx: number } {
  const r = degToPx(eccentricityDeg, calibration, display);
  const rad = angleDeg * RAD_PER_DEG;
  return { xPx: r * Math.cos(rad), yPx: -r * Math.sin(rad) };
}

/** aspect is the screen's height divided by its width; the test works in millimetres. */
export function fitsOnScreen(
  eccentricityDeg: number,
  angleDeg: number,
  sizeDeg: number,
  calibration: CalibrationValue,
  aspect: number,
): boolean {
  const outerDeg = eccentricityDeg + sizeDeg / 2;
  if (outerDeg >= 90) return false;
  const d = distanceMm(calibration);
  const centre = d * Math.tan(eccentricityDeg * RAD_PER_DEG);
  const edge = d * (Math.tan(outerDeg * RAD_PER_DEG) - Math.tan(eccentricityDeg * RAD_PER_DEG));
  const rad = angleDeg * RAD_PER_DEG;
  const h = Math.abs(centre * Math.cos(rad)) + edge;
  const v = Math.abs(centre * Math.sin(rad)) + edge;
  const halfWidth = calibration.screenWidthMm / 2;
  return h <= halfWidth && v <= halfWidth * aspect;
}

/** Display texts of the layout's locations that leave the screen, in layout order. */
export function nonFittingLocations(
  layout: Layout,
  sizeDeg: number,
  calibration: CalibrationValue,
  aspect: number,
): string[] {
  switch (layout.kind) {
    case "central":
      return [];
    case "peripheral":
      // Left and right mirror each other, so direction 0 speaks for both sides.
      return layout.eccentricitiesDeg
        .filter((e) => !fitsOnScreen(e, 0, sizeDeg, calibration, aspect))
        .map((e) => `${e}°`);
    case "grid":
      return layout.eccentricitiesDeg.flatMap((e) =>
        layout.anglesDeg
          .filter((a) => !fitsOnScreen(e, a, sizeDeg, calibration, aspect))
          .map((a) => `${e}° at ${a}°`),
      );
  }
}
