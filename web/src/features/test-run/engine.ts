import type { CalibrationValue } from "../geometry";
import type { ProtocolDefinition } from "../protocols";
import { createTestPainter, type EngineCanvas } from "./drawing";
import { FrameMonitor, framesForDuration } from "./frameMonitor";
import type { TrialPlanEntry } from "./planner";

export { framesForDuration };

export type EngineState = "warmup" | "fixation" | "stimulus" | "response" | "iti" | "paused" | "finished";

export type ResultOutcome = "hit" | "miss" | "anticipation" | "false_alarm" | "wrong_key" | "correct";

// Key order is part of the contract with the trial records.
export interface TrialResult {
  planned: TrialPlanEntry;
  onsetTs: number;
  responseKey: string | null;
  rtMs: number | null;
  outcome: ResultOutcome;
  frameDrops: number;
  prematurePresses: number;
}

export interface EngineCallbacks {
  onTrialComplete: (result: TrialResult) => void;
  onProgress: (done: number, total: number, state: EngineState) => void;
  onFinished: (results: TrialResult[]) => void;
}

export type EngineKeyEvent = Pick<KeyboardEvent, "code" | "repeat" | "timeStamp">;

/** Frame scheduling and the clock; the page's own by default, replaced in tests. */
export interface FrameClock {
  requestFrame(callback: (timestamp: number) => void): number;
  cancelFrame(handle: number): void;
  now(): number;
}

const browserClock: FrameClock = {
  requestFrame: (callback) => requestAnimationFrame(callback),
  cancelFrame: (handle) => cancelAnimationFrame(handle),
  now: () => performance.now(),
};

export interface TestEngine {
  start(): void;
  stop(): void;
  handleKey(event: EngineKeyEvent): boolean;
  pause(): void;
  resume(): void;
  abort(): TrialResult[];
  isFinished(): boolean;
}

const WARMUP_FRAMES = 60;
const STALL_MS = 2000;
const FALLBACK_PERIOD_MS = 16.67;
const PAUSE_KEY = "Escape";

export function classifyResponse(
  definition: ProtocolDefinition,
  entry: TrialPlanEntry,
  code: string,
  rtMs: number,
): ResultOutcome {
  if (rtMs < definition.trials.anticipationThresholdMs) return "anticipation";
  if (definition.response.rule === "choice" && entry.stim) {
    const expected = entry.stim.side === "left" ? "ArrowLeft" : "ArrowRight";
    return code === expected ? "correct" : "wrong_key";
  }
  return "hit";
}

/**
 * Presents a plan frame by frame. Timestamps are milliseconds of the page's monotonic clock;
 * on the program's own page that clock, frame timestamps included, has a resolution of 1 ms.
 */
export function createTestEngine(
  canvas: EngineCanvas,
  definition: ProtocolDefinition,
  plan: readonly TrialPlanEntry[],
  calibration: CalibrationValue,
  callbacks: EngineCallbacks,
  clock: FrameClock = browserClock,
): TestEngine {
  const { drawBackgroundAndMark, drawTrialFrame } = createTestPainter(canvas, definition, calibration);
  const monitor = new FrameMonitor();
  const { stimulus, timing } = definition;
  const responseKeys = new Set(definition.response.keys);

  let state: EngineState = "warmup";
  let resumeState: EngineState = "fixation";
  let warmupFrames = 0;
  let index = 0;
  let phaseStart: number | null = null;
  let onset: number | null = null;
  let stimulusFramesLeft = 0;
  let frameDrops = 0;
  let prematurePresses = 0;
  let responded = false;
  const resultsSoFar: TrialResult[] = [];
  let lastFrame: number | null = null;
  let frameRequest: number | null = null;

  function reportProgress(): void {
    callbacks.onProgress(index, plan.length, state);
  }

  function cancelFrameRequest(): void {
    if (frameRequest !== null) clock.cancelFrame(frameRequest);
    frameRequest = null;
  }

  function record(entry: TrialPlanEntry, responseKey: string | null, rtMs: number | null, outcome: ResultOutcome) {
    const result: TrialResult = {
      planned: entry,
      onsetTs: onset ?? 0,
      responseKey,
      rtMs,
      outcome,
      frameDrops,
      prematurePresses,
    };
    resultsSoFar.push(result);
    callbacks.onTrialComplete(result);
  }

  function advance(): void {
    index += 1;
    onset = null;
    phaseStart = null;
    responded = false;
    frameDrops = 0;
    prematurePresses = 0;
    if (index >= plan.length) {
      state = "finished";
      cancelFrameRequest();
      callbacks.onFinished(resultsSoFar.slice());
    } else {
      state = "iti";
    }
    reportProgress();
  }

  function timeOutIfDue(entry: TrialPlanEntry, ts: number): void {
    if (onset === null || ts - onset < timing.responseWindowMs) return;
    // A silent catch trial is the right answer.
    record(entry, null, null, entry.isCatch ? "correct" : "miss");
    advance();
  }

  function frame(ts: number): void {
    frameRequest = null;
    if (state === "finished") return;
    frameRequest = clock.requestFrame(frame);
    if (state === "paused") {
      lastFrame = null;
      return;
    }
    if (lastFrame !== null && ts - lastFrame > STALL_MS && state !== "warmup") {
      lastFrame = null;
      pause();
      return;
    }
    lastFrame = ts;

    const dropped = monitor.recordFrame(ts);
    if (dropped && (state === "stimulus" || state === "response")) frameDrops += 1;

    if (state === "warmup") {
      drawBackgroundAndMark();
      warmupFrames += 1;
      if (warmupFrames >= WARMUP_FRAMES) {
        monitor.lockPeriod();
        state = "fixation";
        phaseStart = null;
        reportProgress();
      }
      return;
    }

    if (phaseStart === null) phaseStart = ts;
    const elapsed = ts - phaseStart;
    const entry = plan[index];

    switch (state) {
      case "fixation":
        drawBackgroundAndMark();
        if (elapsed >= entry.fixationMs) {
          stimulusFramesLeft = framesForDuration(stimulus.durationMs, monitor.medianPeriod() ?? FALLBACK_PERIOD_MS);
          drawTrialFrame(entry);
          onset = ts;
          if (dropped) frameDrops += 1;
          state = "stimulus";
          phaseStart = ts;
          reportProgress();
        }
        return;
      case "stimulus":
        stimulusFramesLeft -= 1;
        if (stimulusFramesLeft <= 0) {
          drawBackgroundAndMark();
          state = "response";
          reportProgress();
        } else if (!entry.isCatch && entry.stim) {
          drawTrialFrame(entry);
        }
        timeOutIfDue(entry, ts);
        return;
      case "response":
        drawBackgroundAndMark();
        timeOutIfDue(entry, ts);
        return;
      case "iti":
        drawBackgroundAndMark();
        if (elapsed >= entry.itiMs) {
          state = "fixation";
          phaseStart = ts;
          reportProgress();
        }
        return;
    }
  }

  function pause(): void {
    if (state === "finished" || state === "paused") return;
    if (state === "warmup") {
      resumeState = "warmup";
      warmupFrames = 0;
    } else {
      resumeState = "fixation";
    }
    state = "paused";
    reportProgress();
  }

  function resume(): void {
    if (state !== "paused") return;
    monitor.resetLastFrame();
    responded = false;
    phaseStart = null;
    onset = null;
    frameDrops = 0;
    state = resumeState;
    reportProgress();
  }

  function handleKey(event: EngineKeyEvent): boolean {
    // Read the clock first: some engines stamp key events ahead of the page's clock (up to ~19 ms
    // under WebKitGTK), so the press time is whichever of the two is earlier.
    const handlerEntry = clock.now();
    if (event.repeat) return false;
    const code = event.code;
    if (code === PAUSE_KEY) {
      pause();
      return true;
    }
    if (state === "paused" || state === "finished" || state === "warmup" || !responseKeys.has(code)) return false;
    // Keys that waited out a display freeze run before the frame that would find it: this is the stall.
    if (lastFrame !== null && handlerEntry - lastFrame > STALL_MS) {
      lastFrame = null;
      pause();
      return true;
    }
    if (state === "iti") return true;
    if (state === "fixation") {
      prematurePresses += 1;
      // Restart the wait on the first three early presses; later ones are only counted.
      if (prematurePresses <= 3) phaseStart = null;
      return true;
    }
    if (responded || onset === null) return true;
    const pressTs = Number.isFinite(event.timeStamp) ? Math.min(event.timeStamp, handlerEntry) : handlerEntry;
    const rtMs = pressTs - onset;
    // Too late to count: the next frame times the trial out.
    if (rtMs >= timing.responseWindowMs) return true;
    responded = true;
    const entry = plan[index];
    record(entry, code, rtMs, entry.isCatch ? "false_alarm" : classifyResponse(definition, entry, code, rtMs));
    advance();
    return true;
  }

  return {
    start() {
      if (state !== "finished" && frameRequest === null) frameRequest = clock.requestFrame(frame);
    },
    stop: cancelFrameRequest,
    handleKey,
    pause,
    resume,
    abort() {
      state = "finished";
      cancelFrameRequest();
      return resultsSoFar.slice();
    },
    isFinished: () => state === "finished",
  };
}
