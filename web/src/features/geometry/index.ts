export type { CalibrationValue, DisplayGeometry } from "./geometry";
export {
  degToPx,
  fitsOnScreen,
  nonFittingLocations,
  polarToScreen,
  stimulusSizePx,
  usableHalfFieldDeg,
} from "./geometry";
