import { describe, expect, it } from "vitest";
import { builtinProtocols, type ProtocolDefinition } from "../protocols";
import { keyDisplayName, testInstructions } from "./instructions";

function builtin(testType: ProtocolDefinition["testType"]): ProtocolDefinition {
  return structuredClone(builtinProtocols.find((p) => p.testType === testType)!);
}

describe("keyDisplayName", () => {
  it.each([
    ["KeyJ", 'the "J" key'],
    ["Digit5", 'the "5" key'],
    ["Space", "the SPACE bar"],
    ["ArrowLeft", "the LEFT arrow"],
    ["Tab", "Tab"],
    ["KeyJJ", "KeyJJ"],
  ])("%s reads %s", (code, name) => {
    expect(keyDisplayName(code)).toBe(name);
  });
});

describe("testInstructions", () => {
  it("names the response keys in their order for a detection test", () => {
    const definition = builtin("peripheral_rt");
    definition.response.keys = ["KeyF", "Space"];
    const text = testInstructions(definition);
    expect(text).toContain('Press the "F" key or the SPACE bar as soon as you see it');
  });

  it("names the arrows for the choice rule, whatever keys are listed", () => {
    const definition = builtin("peripheral_rt");
    definition.response = { keys: ["Space"], rule: "choice" };
    expect(testInstructions(definition)).toContain("Press the LEFT or RIGHT arrow");
    expect(testInstructions(definition)).not.toContain("SPACE");
  });

  it("gives choice tests their own passage without the key phrase", () => {
    const text = testInstructions(builtin("choice_rt"));
    expect(text).toContain("arrow key on the same side");
    expect(text).not.toContain("LEFT or RIGHT");
  });

  it("names the fixation mark by its shape and keeps its line breaks", () => {
    const definition = builtin("central_rt");
    expect(testInstructions(definition).split("\n")).toHaveLength(2);
    expect(testInstructions(definition)).toContain("the cross");
    definition.display.fixation.shape = "disc";
    expect(testInstructions(definition)).toContain("the dot");
    expect(testInstructions(definition)).not.toContain("cross");
  });

  it("gives every test type a text, and none to an unknown one", () => {
    for (const definition of builtinProtocols) expect(testInstructions(definition)).not.toBe("");
    const unknown = { ...builtin("central_rt"), testType: "reading_speed" } as unknown as ProtocolDefinition;
    expect(testInstructions(unknown)).toBe("");
  });
});
