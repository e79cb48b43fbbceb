import { bench, describe } from "vitest";
import { builtinProtocols, protocolDefinitionSchema, type ProtocolDefinition } from "../src/features/protocols";
import {
  buildTrialPlan,
  createTestEngine,
  type DrawingContext,
  type EngineCanvas,
  type TrialPlanEntry,
} from "../src/features/test-run";

function withChanges(base: ProtocolDefinition, changes: Record<string, object>): ProtocolDefinition {
  const merged: Record<string, unknown> = structuredClone(base);
  for (const [key, value] of Object.entries(changes)) merged[key] = { ...(merged[key] as object), ...value };
  return protocolDefinitionSchema.parse(merged);
}

const thousandTrials = withChanges(builtinProtocols[0], { trials: { count: 1000 } });

describe("planner", () => {
  let seed = 1;
  bench("buildTrialPlan, 1000 measured trials", () => {
    buildTrialPlan(thousandTrials, seed++);
  });
});

// Drawing calls do nothing here: this measures the engine's own work per frame, not rasterising.
const noop = () => {};
const context: DrawingContext = {
  fillStyle: "",
  strokeStyle: "",
  lineWidth: 1,
  fillRect: noop,
  beginPath: noop,
  moveTo: noop,
  lineTo: noop,
  stroke: noop,
  arc: noop,
  fill: noop,
};
const canvas: EngineCanvas = { width: 1920, height: 1080, getContext: () => context };

/** An engine held in one phase for good, with a frame function to call. */
function engineIn(definition: ProtocolDefinition, plan: TrialPlanEntry[]) {
  let pending: ((ts: number) => void) | null = null;
  let ts = 0;
  const engine = createTestEngine(
    canvas,
    definition,
    plan,
    { screenWidthMm: 530, viewingDistanceCm: 60 },
    { onTrialComplete: noop, onProgress: noop, onFinished: noop },
    { requestFrame: (callback) => ((pending = callback), 1), cancelFrame: noop, now: () => ts },
  );
  const frame = () => pending!((ts += 16.67));
  engine.start();
  for (let i = 0; i < 200; i++) frame();
  return frame;
}

const forever = 1e12;
const entry = (stimIndex: number, fixationMs: number): TrialPlanEntry[] => [
  {
    index: 0,
    isPractice: false,
    isCatch: false,
    stim: { xDeg: -10 - stimIndex, yDeg: 0, eccentricityDeg: 10 + stimIndex, side: "left" },
    fixationMs,
    itiMs: 0,
  },
];

describe("engine frame at 1920 x 1080", () => {
  const fixationFrame = engineIn(builtinProtocols[0], entry(0, forever));
  const stimulusFrame = engineIn(
    withChanges(builtinProtocols[0], { stimulus: { durationMs: forever }, timing: { responseWindowMs: forever } }),
    entry(0, 10),
  );
  bench("fixation frame (background and mark)", fixationFrame);
  bench("stimulus frame (background, mark and stimulus)", stimulusFrame);
});
