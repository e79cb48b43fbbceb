export { CalibrationWizard } from "./CalibrationWizard";
export {
  DEFAULT_SCREEN_WIDTH_MM,
  DEFAULT_VIEWING_DISTANCE_CM,
  SCREEN_WIDTH_RANGE_MM,
  VIEWING_DISTANCE_RANGE_CM,
} from "./wizard";
