import { describe, expect, it } from "vitest";
import {
  DEFAULT_BACKGROUND_COLOR,
  parseProtocolDefinition,
  protocolDefinitionSchema,
  trialCount,
  type ProtocolDefinition,
} from "./definition";

type Json = Record<string, unknown>;

function minimal(): Json {
  return {
    schemaVersion: 1,
    testType: "central_rt",
    name: "Minimal",
    display: { fixation: {} },
    stimulus: {},
    timing: {},
    trials: { count: 10 },
    layout: { kind: "central" },
    response: {},
  };
}

// Returns a copy of the minimal definition with one value replaced at a dotted path.
function withValue(path: string, value: unknown, base: Json = minimal()): Json {
  const copy = structuredClone(base);
  const keys = path.split(".");
  let node = copy as Json;
  for (const key of keys.slice(0, -1)) node = node[key] as Json;
  node[keys[keys.length - 1]] = value;
  return copy;
}

const peripheral = { kind: "peripheral", eccentricitiesDeg: [10], sides: ["left", "right"] };
const grid = { kind: "grid", eccentricitiesDeg: [10], anglesDeg: [0] };
const choice = (layout: unknown, keys: unknown) =>
  withValue("response", { keys, rule: "choice" }, withValue("layout", layout));

function issuePaths(value: unknown): string[] {
  const result = protocolDefinitionSchema.safeParse(value);
  return result.success ? [] : result.error.issues.map((issue) => issue.path.join("."));
}

describe("protocolDefinitionSchema", () => {
  it("fills every default into a definition of only the required keys", () => {
    expect(protocolDefinitionSchema.parse(minimal())).toEqual({
      schemaVersion: 1,
      testType: "central_rt",
      name: "Minimal",
      display: { backgroundColor: DEFAULT_BACKGROUND_COLOR, fixation: { shape: "cross", sizeDeg: 1, color: "#FFFFFF" } },
      stimulus: { shape: "disc", sizeDeg: 2, color: "#FFFFFF", durationMs: 200 },
      timing: { fixationMinMs: 1000, fixationMaxMs: 3000, responseWindowMs: 2000, itiMinMs: 500, itiMaxMs: 1000 },
      trials: { count: 10, catchRate: 0.1, anticipationThresholdMs: 150, balanced: true, practiceCount: 3 },
      layout: { kind: "central" },
      response: { keys: ["Space"], rule: "any" },
    });
  });

  it("fills the grid repetition default", () => {
    const parsed = protocolDefinitionSchema.parse(withValue("layout", grid));
    expect(parsed.layout).toEqual({ ...grid, repetitionsPerPoint: 2 });
  });

  it.each<[string, Json]>([
    ["equal fixation bounds", withValue("timing", { fixationMinMs: 700, fixationMaxMs: 700 })],
    ["zero pause bounds", withValue("timing", { itiMinMs: 0, itiMaxMs: 0 })],
    ["fixation minimum equal to the default maximum", withValue("timing.fixationMinMs", 3000)],
    ["catch rate 0.5", withValue("trials.catchRate", 0.5)],
    ["1000 trials", withValue("trials.count", 1000)],
    ["no practice", withValue("trials.practiceCount", 0)],
    ["eccentricity 90", withValue("layout", { ...peripheral, eccentricitiesDeg: [90, 90] })],
    ["angle 0", withValue("layout", { ...grid, anglesDeg: [0] })],
    ["keys KeyZ and Digit0", withValue("response.keys", ["KeyZ", "Digit0"])],
    ["mixed-case colour", withValue("stimulus.color", "#aBcDeF")],
    ["choice with both arrows in any order", choice(peripheral, ["ArrowRight", "ArrowLeft"])],
    ["any test type with any layout", withValue("testType", "peripheral_rt", withValue("layout", grid))],
  ])("accepts %s", (_, value) => {
    expect(issuePaths(value)).toEqual([]);
  });

  it.each<[string, Json, string[]]>([
    ["schema version 2", withValue("schemaVersion", 2), ["schemaVersion"]],
    ["a missing test type", withValue("testType", undefined), ["testType"]],
    ["an unknown test type", withValue("testType", "contrast"), ["testType"]],
    ["an empty name", withValue("name", ""), ["name"]],
    ["trials without a count", withValue("trials", {}), ["trials.count"]],
    ["a null that is not absent", withValue("stimulus.sizeDeg", null), ["stimulus.sizeDeg"]],
    ["fixation minimum above the default maximum", withValue("timing.fixationMinMs", 3001), ["timing"]],
    ["both timing orders broken", withValue("timing", { fixationMinMs: 5, fixationMaxMs: 4, itiMinMs: 2, itiMaxMs: 1 }), ["timing", "timing"]],
    ["catch rate 0.51", withValue("trials.catchRate", 0.51), ["trials.catchRate"]],
    ["1001 trials", withValue("trials.count", 1001), ["trials.count"]],
    ["0 trials", withValue("trials.count", 0), ["trials.count"]],
    ["2.5 trials", withValue("trials.count", 2.5), ["trials.count"]],
    ["negative practice", withValue("trials.practiceCount", -1), ["trials.practiceCount"]],
    ["fractional practice", withValue("trials.practiceCount", 1.5), ["trials.practiceCount"]],
    ["eccentricity 0", withValue("layout", { ...peripheral, eccentricitiesDeg: [0] }), ["layout.eccentricitiesDeg.0"]],
    ["eccentricity 90.5", withValue("layout", { ...peripheral, eccentricitiesDeg: [10, 90.5] }), ["layout.eccentricitiesDeg.1"]],
    ["no sides", withValue("layout", { ...peripheral, sides: [] }), ["layout.sides"]],
    ["angle 360", withValue("layout", { ...grid, anglesDeg: [360] }), ["layout.anglesDeg.0"]],
    ["angle -45", withValue("layout", { ...grid, anglesDeg: [-45] }), ["layout.anglesDeg.0"]],
    ["zero repetitions", withValue("layout", { ...grid, repetitionsPerPoint: 0 }), ["layout.repetitionsPerPoint"]],
    ["an unknown layout kind", withValue("layout", { kind: "ring" }), ["layout.kind"]],
    ["a lower-case key code", withValue("response.keys", ["keya"]), ["response.keys.0"]],
    ["Escape, Tab and keypad keys", withValue("response.keys", ["Escape", "Tab", "Numpad1"]), ["response.keys.0", "response.keys.1", "response.keys.2"]],
    ["an empty key list", withValue("response.keys", []), ["response.keys"]],
    ["a three-digit colour", withValue("display.backgroundColor", "#FFF"), ["display.backgroundColor"]],
    ["a colour without the number sign", withValue("display.fixation.color", "FFFFFF"), ["display.fixation.color"]],
    ["choice with a third key", choice(peripheral, ["ArrowLeft", "ArrowRight", "Space"]), ["response.keys"]],
    ["choice with a central layout", choice({ kind: "central" }, ["ArrowLeft", "ArrowRight"]), ["response.rule"]],
    ["choice on a grid with Space", choice(grid, ["Space"]), ["response.keys", "response.rule"]],
    ["choice on a broken grid", choice({ ...grid, anglesDeg: [400] }, ["Space"]), ["layout.anglesDeg.0", "response.keys", "response.rule"]],
    ["choice without a layout", choice(undefined, ["Space"]), ["layout", "response.keys", "response.rule"]],
    ["choice on a layout that is no object", choice(7, ["ArrowLeft", "ArrowRight"]), ["layout", "response.rule"]],
    ["choice on a layout without a kind", choice({ sides: ["left"] }, ["ArrowLeft", "ArrowRight"]), ["layout.kind", "response.rule"]],
    ["choice on an unknown layout kind", choice({ kind: "ring" }, ["ArrowLeft", "ArrowRight"]), ["layout.kind", "response.rule"]],
    ["choice on a broken peripheral layout", choice({ ...peripheral, sides: [] }, ["ArrowLeft", "ArrowRight"]), ["layout.sides"]],
    ["choice on a grid with a bad key code", choice(grid, ["Tab"]), ["response.keys.0", "response.keys", "response.rule"]],
    ["choice with an empty key list", choice(peripheral, []), ["response.keys", "response.keys"]],
    ["choice with keys that are no list", choice(grid, "ArrowLeft"), ["response.keys", "response.keys", "response.rule"]],
    ["an unknown rule on a grid", withValue("response", { rule: "Choice" }, withValue("layout", grid)), ["response.rule"]],
  ])("refuses %s", (_, value, paths) => {
    expect(issuePaths(value)).toEqual(paths);
  });

  it("reports every issue of a definition at once, the choice rules included", () => {
    const value = withValue("name", "", withValue("trials.count", 0, choice(grid, ["Space"])));
    expect(issuePaths(value).sort()).toEqual(["name", "response.keys", "response.rule", "trials.count"]);
  });

  it("gives readable messages of its own for patterns and cross-field rules", () => {
    const messages = (value: unknown) => {
      const result = protocolDefinitionSchema.safeParse(value);
      return result.success ? [] : result.error.issues.map((issue) => issue.message);
    };
    const own = [
      ...messages(withValue("stimulus.color", "red")),
      ...messages(withValue("response.keys", ["Tab"])),
      ...messages(withValue("timing", { fixationMinMs: 2, fixationMaxMs: 1, itiMinMs: 2, itiMaxMs: 1 })),
      ...messages(choice(grid, ["Space"])),
    ];
    expect(own).toHaveLength(6);
    expect(new Set(own).size).toBe(6);
    for (const message of own) expect(message).toMatch(/^[A-Z][^]{10,}$/);
  });
});

describe("parseProtocolDefinition", () => {
  it("throws the JSON reader's error for text that is not JSON", () => {
    expect(() => parseProtocolDefinition("{not json")).toThrow(SyntaxError);
  });

  it("throws one validation error carrying every issue", () => {
    const text = JSON.stringify(withValue("name", "", withValue("schemaVersion", 2)));
    try {
      parseProtocolDefinition(text);
      expect.unreachable();
    } catch (error) {
      const issues = (error as { issues: { path: PropertyKey[] }[] }).issues;
      expect(issues.map((issue) => issue.path.join("."))).toEqual(["schemaVersion", "name"]);
    }
  });

  it.each(["null", "5", '"text"', "[]"])("throws the validation error for the JSON value %s", (text) => {
    expect(() => parseProtocolDefinition(text)).toThrow(expect.objectContaining({ name: "ZodError" }));
  });

  it("parses a valid text with its defaults", () => {
    expect(parseProtocolDefinition(JSON.stringify(minimal())).trials.practiceCount).toBe(3);
  });
});

describe("trialCount", () => {
  const parse = (value: Json) => protocolDefinitionSchema.parse(value) as ProtocolDefinition;

  it("counts grid points times repetitions whatever trials.count says", () => {
    const layout = { kind: "grid", eccentricitiesDeg: [5, 10, 15], anglesDeg: [0, 90, 180, 270], repetitionsPerPoint: 2 };
    expect(trialCount(parse(withValue("layout", layout, withValue("trials.count", 7))))).toBe(24);
  });

  it("uses trials.count for the other layouts", () => {
    expect(trialCount(parse(withValue("trials.count", 17)))).toBe(17);
    expect(trialCount(parse(withValue("layout", peripheral, withValue("trials.count", 9))))).toBe(9);
  });
});
