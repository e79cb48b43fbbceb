export type {
  CentralLayout,
  DisplaySettings,
  FixationSettings,
  GridLayout,
  Layout,
  PeripheralLayout,
  ProtocolDefinition,
  ResponseRule,
  ResponseSettings,
  Side,
  StimulusSettings,
  TestType,
  TimingSettings,
  TrialSettings,
} from "./definition";
export {
  DEFAULT_BACKGROUND_COLOR,
  centralLayoutSchema,
  displaySchema,
  fixationSchema,
  gridLayoutSchema,
  layoutSchema,
  parseProtocolDefinition,
  peripheralLayoutSchema,
  protocolDefinitionSchema,
  responseSchema,
  sideSchema,
  stimulusSchema,
  testTypes,
  timingSchema,
  trialCount,
  trialsSchema,
} from "./definition";
export { builtinProtocols } from "./builtins";
export { isTestType, testTypeColors, testTypeLabel, testTypeLabels } from "./testTypes";
export { ProtocolsPage } from "./pages";
export { ProtocolEditor, type ProtocolEditorProps } from "./ProtocolEditor";
