export type { Random } from "./mulberry32";
export { newSessionSeed, randomBetween, randomInt, seededRandom, shuffleInPlace } from "./mulberry32";
export type { PlanSize, TrialPlanEntry } from "./planner";
export {
  MAX_PLAN_TRIALS,
  buildTrialPlan,
  catchTrialCount,
  checkPlan,
  locationSequence,
  planSize,
  stimulusLocations,
} from "./planner";
export { FrameMonitor, framesForDuration } from "./frameMonitor";
export type { DrawingContext, EngineCanvas, TestPainter } from "./drawing";
export { createTestPainter } from "./drawing";
export type {
  EngineCallbacks,
  EngineKeyEvent,
  EngineState,
  FrameClock,
  ResultOutcome,
  TestEngine,
  TrialResult,
} from "./engine";
export { classifyResponse, createTestEngine } from "./engine";
export { toTrialRecords } from "./trialRecords";
export { testRunStore } from "./testRunStore";
export { keyDisplayName, keyNames, testInstructions } from "./instructions";
export { PauseOverlay, type PauseOverlayProps } from "./PauseOverlay";
export { TestScreen, type TestScreenProps } from "./TestScreen";
export { NewTestPage } from "./pages";
export { TestSummaryStage, type TestSummaryStageProps } from "./TestSummaryStage";
