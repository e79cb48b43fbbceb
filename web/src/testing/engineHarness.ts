import type { StimulusLocation } from "../lib/records";
import { protocolDefinitionSchema, type ProtocolDefinition } from "../features/protocols";
import {
  createTestEngine,
  type EngineCanvas,
  type EngineState,
  type TrialPlanEntry,
  type TrialResult,
} from "../features/test-run";

export interface DrawOp {
  op: string;
  args: number[];
  fillStyle: string;
  strokeStyle: string;
  lineWidth: number;
}

/** A 2D context that records what is drawn, with the style in effect at each call. */
export function fakeContext() {
  const ops: DrawOp[] = [];
  const ctx = {
    fillStyle: "",
    strokeStyle: "",
    lineWidth: 1,
    ops,
    record(op: string, args: unknown[]) {
      ops.push({ op, args: args as number[], fillStyle: ctx.fillStyle, strokeStyle: ctx.strokeStyle, lineWidth: ctx.lineWidth });
    },
    fillRect: (...args: unknown[]) => ctx.record("fillRect", args),
    beginPath: () => ctx.record("beginPath", []),
    moveTo: (...args: unknown[]) => ctx.record("moveTo", args),
    lineTo: (...args: unknown[]) => ctx.record("lineTo", args),
    stroke: () => ctx.record("stroke", []),
    arc: (...args: unknown[]) => ctx.record("arc", args),
    fill: () => ctx.record("fill", []),
  };
  return ctx;
}

export const STIMULUS_COLOR = "#FF0000";
export const calibration = { screenWidthMm: 530, viewingDistanceCm: 60 };

export function testDefinition(patch: Record<string, object> = {}): ProtocolDefinition {
  const base: Record<string, object> = {
    display: { backgroundColor: "#000000", fixation: { color: "#00FF00" } },
    stimulus: { color: STIMULUS_COLOR, durationMs: 200 },
    timing: { responseWindowMs: 1000 },
    trials: { count: 10, anticipationThresholdMs: 150 },
    layout: { kind: "peripheral", eccentricitiesDeg: [10], sides: ["left", "right"] },
    response: { keys: ["Space"] },
  };
  for (const [key, value] of Object.entries(patch)) base[key] = { ...base[key], ...value };
  return protocolDefinitionSchema.parse({ schemaVersion: 1, testType: "peripheral_rt", name: "Engine", ...base });
}

export const LEFT_10: StimulusLocation = { xDeg: -10, yDeg: 0, eccentricityDeg: 10, side: "left" };

export function entry(index: number, fields: Partial<TrialPlanEntry> = {}): TrialPlanEntry {
  const isCatch = fields.isCatch ?? false;
  return {
    index,
    isPractice: false,
    isCatch,
    stim: isCatch ? null : LEFT_10,
    fixationMs: 100,
    itiMs: 50,
    ...fields,
  };
}

/** Drives an engine with explicit frame and key timestamps. */
export function drive(definition: ProtocolDefinition, plan: TrialPlanEntry[], width = 1920, height = 1080) {
  const ctx = fakeContext();
  const canvas: EngineCanvas = { width, height, getContext: () => ctx };
  let pending: ((ts: number) => void) | null = null;
  let handle = 0;
  let clockNow = 0;
  const progress: [number, number, EngineState][] = [];
  const completed: TrialResult[] = [];
  const finished: TrialResult[][] = [];
  const events: string[] = [];

  const engine = createTestEngine(
    canvas,
    definition,
    plan,
    calibration,
    {
      onTrialComplete: (result) => completed.push(result),
      onProgress: (done, total, state) => {
        progress.push([done, total, state]);
        events.push(`progress:${state}`);
      },
      onFinished: (results) => {
        finished.push(results);
        events.push("finished");
      },
    },
    {
      requestFrame: (callback) => {
        pending = callback;
        return ++handle;
      },
      cancelFrame: (cancelled) => {
        if (cancelled === handle) pending = null;
      },
      now: () => clockNow,
    },
  );

  let t = 0;
  /** Runs one frame at ts and returns what it drew. */
  function frame(ts: number): DrawOp[] {
    const callback = pending;
    if (!callback) throw new Error("no frame requested");
    pending = null;
    const before = ctx.ops.length;
    t = ts;
    clockNow = ts;
    callback(ts);
    return ctx.ops.slice(before);
  }
  /** Runs n frames, period ms apart, after the latest one. */
  function frames(n: number, period = 20): DrawOp[][] {
    return Array.from({ length: n }, () => frame(t + period));
  }

  const h = {
    engine,
    ctx,
    progress,
    completed,
    finished,
    events,
    /** Timestamp of the latest frame. */
    get t() {
      return t;
    },
    hasPendingFrame: () => pending !== null,
    frame,
    frames,
    /** A key press stamped at timeStamp; the page's clock reads now at handler entry. */
    key(code: string, timeStamp = t, now = timeStamp, repeat = false): boolean {
      clockNow = now;
      return engine.handleKey({ code, timeStamp, repeat });
    },
    /** Starts the engine and runs the 60 warm-up frames, 20 ms apart, from time 0. */
    warmUp(period = 20) {
      engine.start();
      frame(0);
      frames(59, period);
    },
  };
  return h;
}

export const showsStimulus = (ops: DrawOp[]) => ops.some((op) => op.op === "fill" && op.fillStyle === STIMULUS_COLOR);
