import { describe, expect, it } from "vitest";
import { builtinProtocols } from "./builtins";
import { parseProtocolDefinition, trialCount } from "./definition";

describe("builtinProtocols", () => {
  it("holds one definition per test type, in order", () => {
    expect(builtinProtocols.map((d) => [d.name, d.testType])).toEqual([
      ["Standard Peripheral RT", "peripheral_rt"],
      ["Standard Central RT", "central_rt"],
      ["Standard Visual Field", "visual_field"],
      ["Standard Choice RT", "choice_rt"],
    ]);
  });

  it("writes every key in schema order, so parsing the text changes nothing", () => {
    for (const definition of builtinProtocols) {
      const text = JSON.stringify(definition);
      expect(JSON.stringify(parseProtocolDefinition(text))).toBe(text);
    }
  });

  it("writes the first definition exactly", () => {
    expect(JSON.stringify(builtinProtocols[0])).toBe(
      '{"schemaVersion":1,"testType":"peripheral_rt","name":"Standard Peripheral RT",' +
        '"display":{"backgroundColor":"#101010","fixation":{"shape":"cross","sizeDeg":1,"color":"#FFFFFF"}},' +
        '"stimulus":{"shape":"disc","sizeDeg":2,"color":"#FFFFFF","durationMs":200},' +
        '"timing":{"fixationMinMs":1000,"fixationMaxMs":3000,"responseWindowMs":2000,"itiMinMs":500,"itiMaxMs":1000},' +
        '"trials":{"count":40,"catchRate":0.1,"anticipationThresholdMs":150,"balanced":true,"practiceCount":3},' +
        '"layout":{"kind":"peripheral","eccentricitiesDeg":[10,20,30,40],"sides":["left","right"]},' +
        '"response":{"keys":["Space"],"rule":"any"}}',
    );
  });

  it("differs between definitions only where the table says", () => {
    const [, central, field, choice] = builtinProtocols;
    expect(central.trials).toMatchObject({ count: 30, practiceCount: 3 });
    expect(central.layout).toEqual({ kind: "central" });
    expect(field.stimulus.sizeDeg).toBe(1.5);
    expect(field.timing).toEqual({ fixationMinMs: 800, fixationMaxMs: 2200, responseWindowMs: 1800, itiMinMs: 400, itiMaxMs: 800 });
    expect(field.trials).toMatchObject({ count: 48, practiceCount: 4 });
    expect(trialCount(field)).toBe(48);
    expect(choice.timing.responseWindowMs).toBe(2500);
    expect(choice.trials).toMatchObject({ count: 40, practiceCount: 4 });
    expect(choice.layout).toEqual({ kind: "peripheral", eccentricitiesDeg: [10, 20], sides: ["left", "right"] });
    expect(choice.response).toEqual({ keys: ["ArrowLeft", "ArrowRight"], rule: "choice" });
    expect(new Set(builtinProtocols.map((d) => d.display.backgroundColor)).size).toBe(1);
  });

  it("shares no objects between definitions", () => {
    expect(builtinProtocols[0].display).not.toBe(builtinProtocols[1].display);
  });
});
