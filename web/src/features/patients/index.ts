export { patientDisplayName } from "./names";
