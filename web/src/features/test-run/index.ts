export type { Random } from "./mulberry32";
export { newSessionSeed, randomBetween, randomInt, seededRandom, shuffleInPlace } from "./mulberry32";
export type { TrialPlanEntry } from "./planner";
export { buildTrialPlan, catchTrialCount, locationSequence, stimulusLocations } from "./planner";
export { FrameMonitor, framesForDuration } from "./frameMonitor";
export type {
  DrawingContext,
  EngineCallbacks,
  EngineCanvas,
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
