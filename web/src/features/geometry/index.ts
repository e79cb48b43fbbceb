export type { CalibrationValue, DisplayGeometry } from "./geometry";
export {
  degToPx,
  fitsOnScreen,
  nonFittingLocations,
  polarToScreen,
  stimulusSizePx,
  usableHalfFieldDeg,
} from "./geometry";
export type { LengthUnit } from "../../domain/units";
export { formatLength, mmPerUnit, mmToUnit, parseDecimal, unitDecimals, unitLabels, unitToMm } from "../../domain/units";
