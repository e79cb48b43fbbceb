import { DEFAULT_BACKGROUND_COLOR, type ProtocolDefinition } from "./definition";

const display: ProtocolDefinition["display"] = {
  backgroundColor: DEFAULT_BACKGROUND_COLOR,
  fixation: { shape: "cross", sizeDeg: 1, color: "#FFFFFF" },
};

function stimulus(sizeDeg: number): ProtocolDefinition["stimulus"] {
  return { shape: "disc", sizeDeg, color: "#FFFFFF", durationMs: 200 };
}

function trials(count: number, practiceCount: number): ProtocolDefinition["trials"] {
  return { count, catchRate: 0.1, anticipationThresholdMs: 150, balanced: true, practiceCount };
}

const standardTiming: ProtocolDefinition["timing"] = {
  fixationMinMs: 1000,
  fixationMaxMs: 3000,
  responseWindowMs: 2000,
  itiMinMs: 500,
  itiMaxMs: 1000,
};

// Each built-in writes every key, in schema order; copies keep the list free of shared objects.
const definitions: ProtocolDefinition[] = [
  {
    schemaVersion: 1,
    testType: "peripheral_rt",
    name: "Standard Peripheral RT",
    display,
    stimulus: stimulus(2),
    timing: standardTiming,
    trials: trials(40, 3),
    layout: { kind: "peripheral", eccentricitiesDeg: [10, 20, 30, 40], sides: ["left", "right"] },
    response: { keys: ["Space"], rule: "any" },
  },
  {
    schemaVersion: 1,
    testType: "central_rt",
    name: "Standard Central RT",
    display,
    stimulus: stimulus(2),
    timing: standardTiming,
    trials: trials(30, 3),
    layout: { kind: "central" },
    response: { keys: ["Space"], rule: "any" },
  },
  {
    schemaVersion: 1,
    testType: "visual_field",
    name: "Standard Visual Field",
    display,
    stimulus: stimulus(1.5),
    timing: { fixationMinMs: 800, fixationMaxMs: 2200, responseWindowMs: 1800, itiMinMs: 400, itiMaxMs: 800 },
    trials: trials(48, 4),
    layout: {
      kind: "grid",
      eccentricitiesDeg: [10, 20],
      anglesDeg: [0, 45, 90, 135, 180, 225, 270, 315],
      repetitionsPerPoint: 3,
    },
    response: { keys: ["Space"], rule: "any" },
  },
  {
    schemaVersion: 1,
    testType: "choice_rt",
    name: "Standard Choice RT",
    display,
    stimulus: stimulus(2),
    timing: { ...standardTiming, responseWindowMs: 2500 },
    trials: trials(40, 4),
    layout: { kind: "peripheral", eccentricitiesDeg: [10, 20], sides: ["left", "right"] },
    response: { keys: ["ArrowLeft", "ArrowRight"], rule: "choice" },
  },
];

export const builtinProtocols: readonly ProtocolDefinition[] = definitions.map((definition) => structuredClone(definition));
