import { z } from "zod";

import { TEST_TYPES, type TestType } from "../../lib/records";

export const testTypes = TEST_TYPES;
export type { TestType };

// Tests run in a dimmed room with white marks, so the default surface is near black.
export const DEFAULT_BACKGROUND_COLOR = "#101010";

const COLOR_PATTERN = /^#[0-9a-fA-F]{6}$/;
const KEY_CODE_PATTERN = /^(Space|Enter|ArrowLeft|ArrowRight|ArrowUp|ArrowDown|Key[A-Z]|Digit[0-9])$/;

const color = z.string().regex(COLOR_PATTERN, {
  message: "Colour must be # followed by six hexadecimal digits, e.g. #FFFFFF",
});
const keyCode = z.string().regex(KEY_CODE_PATTERN, {
  message: "Key must be Space, Enter, an arrow key, KeyA to KeyZ or Digit0 to Digit9",
});
const positive = () => z.number().gt(0);
const nonNegative = () => z.number().min(0);
const eccentricities = z.array(z.number().gt(0).max(90)).min(1);

export const fixationSchema = z.object({
  shape: z.enum(["cross", "disc"]).default("cross"),
  sizeDeg: positive().default(1),
  color: color.default("#FFFFFF"),
});

export const displaySchema = z.object({
  backgroundColor: color.default(DEFAULT_BACKGROUND_COLOR),
  fixation: fixationSchema,
});

export const stimulusSchema = z.object({
  shape: z.enum(["disc", "square"]).default("disc"),
  sizeDeg: positive().default(2),
  color: color.default("#FFFFFF"),
  durationMs: positive().default(200),
});

export const timingSchema = z
  .object({
    fixationMinMs: nonNegative().default(1000),
    fixationMaxMs: nonNegative().default(3000),
    responseWindowMs: positive().default(2000),
    itiMinMs: nonNegative().default(500),
    itiMaxMs: nonNegative().default(1000),
  })
  .superRefine((timing, ctx) => {
    if (timing.fixationMaxMs < timing.fixationMinMs) {
      ctx.addIssue({ code: "custom", message: "Longest fixation must not be shorter than the shortest" });
    }
    if (timing.itiMaxMs < timing.itiMinMs) {
      ctx.addIssue({ code: "custom", message: "Longest pause between trials must not be shorter than the shortest" });
    }
  });

export const trialsSchema = z.object({
  count: z.number().int().min(1).max(1000),
  catchRate: z.number().min(0).max(0.5).default(0.1),
  anticipationThresholdMs: nonNegative().default(150),
  balanced: z.boolean().default(true),
  practiceCount: z.number().int().min(0).default(3),
});

export const sideSchema = z.enum(["left", "right"]);
export type Side = z.output<typeof sideSchema>;

export const peripheralLayoutSchema = z.object({
  kind: z.literal("peripheral"),
  eccentricitiesDeg: eccentricities,
  sides: z.array(sideSchema).min(1),
});

export const centralLayoutSchema = z.object({
  kind: z.literal("central"),
});

export const gridLayoutSchema = z.object({
  kind: z.literal("grid"),
  eccentricitiesDeg: eccentricities,
  anglesDeg: z.array(z.number().min(0).lt(360)).min(1),
  repetitionsPerPoint: z.number().int().gt(0).default(2),
});

export const layoutSchema = z.discriminatedUnion("kind", [
  peripheralLayoutSchema,
  centralLayoutSchema,
  gridLayoutSchema,
]);

export const responseSchema = z.object({
  keys: z.array(keyCode).min(1).default(["Space"]),
  rule: z.enum(["any", "choice"]).default("any"),
});

function unreadableRule(path: readonly PropertyKey[] | undefined): boolean {
  if (path === undefined || path.length === 0) return true;
  return path[0] === "response" && (path.length === 1 || path[1] === "rule");
}

export const protocolDefinitionSchema = z
  .object({
    schemaVersion: z.literal(1),
    testType: z.enum(testTypes),
    name: z.string().min(1),
    display: displaySchema,
    stimulus: stimulusSchema,
    timing: timingSchema,
    trials: trialsSchema,
    layout: layoutSchema,
    response: responseSchema,
  })
  .superRefine(
    (definition, ctx) => {
      if (definition.response.rule !== "choice") return;
      // The keys may themselves be broken; they still fail this rule unless they are the two arrows.
      const keys: unknown = definition.response.keys;
      const arrows =
        Array.isArray(keys) && keys.length === 2 && keys.includes("ArrowLeft") && keys.includes("ArrowRight");
      if (!arrows) {
        ctx.addIssue({
          code: "custom",
          path: ["response", "keys"],
          message: "A choice test needs exactly the keys ArrowLeft and ArrowRight",
        });
      }
      // The layout may itself be missing or broken: only one that says it is peripheral will do.
      const layout: unknown = definition.layout;
      const kind: unknown =
        typeof layout === "object" && layout !== null ? (layout as { kind?: unknown }).kind : undefined;
      if (kind !== "peripheral") {
        ctx.addIssue({
          code: "custom",
          path: ["response", "rule"],
          message: "A choice test needs a peripheral (left/right) layout",
        });
      }
    },
    // Run even when other parts fail, so every issue is reported at once; but only on an object
    // whose response rule could be read.
    { when: (payload) => !payload.issues.some((issue) => unreadableRule(issue.path)) },
  );

export type ProtocolDefinition = z.output<typeof protocolDefinitionSchema>;
export type FixationSettings = ProtocolDefinition["display"]["fixation"];
export type DisplaySettings = ProtocolDefinition["display"];
export type StimulusSettings = ProtocolDefinition["stimulus"];
export type TimingSettings = ProtocolDefinition["timing"];
export type TrialSettings = ProtocolDefinition["trials"];
export type Layout = ProtocolDefinition["layout"];
export type PeripheralLayout = z.output<typeof peripheralLayoutSchema>;
export type CentralLayout = z.output<typeof centralLayoutSchema>;
export type GridLayout = z.output<typeof gridLayoutSchema>;
export type ResponseSettings = ProtocolDefinition["response"];
export type ResponseRule = ResponseSettings["rule"];

/** Throws SyntaxError for text that is not JSON and a ZodError carrying every issue otherwise. */
export function parseProtocolDefinition(text: string): ProtocolDefinition {
  return protocolDefinitionSchema.parse(JSON.parse(text));
}

/** Number of measured trials: catch and practice trials come on top. */
export function trialCount(definition: ProtocolDefinition): number {
  const layout = definition.layout;
  if (layout.kind === "grid") {
    return layout.eccentricitiesDeg.length * layout.anglesDeg.length * layout.repetitionsPerPoint;
  }
  return definition.trials.count;
}
