export { GuidePage, GuidePage as HelpPage } from "./GuidePage";
export { helpTopics, patientPreparationSlug } from "./topics";
export type { HelpTopic } from "./topics";
export { patientPrepPlainText } from "./plainText";
