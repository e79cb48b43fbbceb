import { describe, expect, it } from "vitest";
import type { Protocol } from "../../lib/records";
import { builtinProtocols } from "./builtins";
import { protocolColumns } from "./columns";
import {
  COPY_SUFFIX,
  builtinTextFor,
  checkDefinitionText,
  editorText,
  fieldValue,
  fieldsFor,
  NAME_NEEDED_TEXT,
  saveRequest,
  setNumberInText,
} from "./editor";

const peripheral = builtinProtocols[0];
const grid = builtinProtocols.find((d) => d.layout.kind === "grid")!;

function protocol(fields: Partial<Protocol> = {}): Protocol {
  return {
    id: "p-1",
    name: peripheral.name,
    test_type: "peripheral_rt",
    params_json: JSON.stringify(peripheral),
    is_builtin: true,
    archived: false,
    created_at: "2026-01-01 00:00:00",
    ...fields,
  };
}

// A custom peripheral definition as an older store may hold it: only the required keys.
const sparse = {
  schemaVersion: 1,
  testType: "peripheral_rt",
  name: "Sparse",
  display: { fixation: {} },
  stimulus: {},
  timing: {},
  trials: { count: 20 },
  layout: { kind: "peripheral", eccentricitiesDeg: [10], sides: ["left"] },
  response: {},
};
const sparseText = JSON.stringify(sparse, null, 2);

describe("the list's trials and stimulus cells", () => {
  it.each([
    [JSON.stringify(peripheral), "40 trials + 4 catch", "2° for 200 ms"],
    // A grid counts its points: 2 eccentricities × 8 directions × 3 repetitions.
    [JSON.stringify(grid), "48 trials + 5 catch", "1.5° for 200 ms"],
    [JSON.stringify({ ...grid, trials: { ...grid.trials, count: 7 } }), "48 trials + 5 catch", "1.5° for 200 ms"],
    // 25 × 0.1 = 2.5 rounds up, as the planner does.
    [JSON.stringify({ ...peripheral, trials: { ...peripheral.trials, count: 25 } }), "25 trials + 3 catch", "2° for 200 ms"],
    ["{not json", "—", "—"],
    [JSON.stringify({ ...peripheral, schemaVersion: 2 }), "—", "—"],
  ])("%#", (paramsJson, trials, stimulus) => {
    expect(protocolColumns(paramsJson)).toEqual({ trials, stimulus });
  });
});

describe("editor text and fields", () => {
  it("opens parsable text re-indented and unparsable text as it is", () => {
    expect(editorText('{"a":1}')).toBe('{\n  "a": 1\n}');
    expect(editorText("{oops")).toBe("{oops");
  });

  it("shows defaults for keys the text lacks, and nothing for a broken definition", () => {
    const check = checkDefinitionText(sparseText);
    expect(check.ok).toBe(true);
    const definition = check.ok ? check.definition : null;
    expect(fieldValue(definition, ["trials", "catchRate"])).toBe(0.1);
    expect(fieldValue(null, ["trials", "catchRate"])).toBeNull();
  });

  it("gives a grid no trial-count field", () => {
    const paths = (d: typeof grid) => fieldsFor(d).map((f) => f.path.join("."));
    expect(paths(grid)).not.toContain("trials.count");
    expect(paths(peripheral)).toContain("trials.count");
    expect(fieldsFor(null).length).toBe(11);
  });

  it("reports the parser's message for text that is not JSON and the first issue otherwise", () => {
    const broken = checkDefinitionText("{");
    expect(broken.ok).toBe(false);
    expect(!broken.ok && broken.message).toMatch(/JSON|Unexpected|Expected/);
    const invalid = checkDefinitionText(JSON.stringify({ ...sparse, timing: { fixationMinMs: 4000 } }));
    expect(invalid).toEqual({ ok: false, message: "Longest fixation must not be shorter than the shortest" });
  });
});

describe("a numeric change", () => {
  it("writes the number into the text as it stands, adding no defaults", () => {
    const change = setNumberInText(sparseText, ["trials", "practiceCount"], 5);
    expect(change.ok).toBe(true);
    const written = JSON.parse(change.ok ? change.text : "");
    expect(written.trials).toEqual({ count: 20, practiceCount: 5 });
    expect(written.timing).toEqual({});
    expect(change.ok && change.text).toContain('\n  "trials": {\n    "count": 20,');
  });

  it("accepts what the schema allows beyond the control's range", () => {
    const change = setNumberInText(sparseText, ["trials", "count"], 3);
    expect(change.ok && JSON.parse(change.text).trials.count).toBe(3);
  });

  it("creates a missing section along the path", () => {
    const { timing: _timing, ...withoutTiming } = sparse;
    const change = setNumberInText(JSON.stringify(withoutTiming), ["timing", "itiMaxMs"], 800);
    // timing is required, so a text without it is refused before; with it created the result is valid.
    expect(change.ok && JSON.parse(change.text).timing).toEqual({ itiMaxMs: 800 });
  });

  it.each([
    // The default shortest fixation is 1000: a first digit of 2500 is below it.
    [["timing", "fixationMaxMs"], 2, "Longest fixation must not be shorter than the shortest"],
    [["trials", "catchRate"], 0.6, undefined],
    [["trials", "count"], 2.5, undefined],
  ] as const)("refuses %j = %d with the first issue, leaving the text", (path, value, message) => {
    const change = setNumberInText(sparseText, path, value);
    expect(change.ok).toBe(false);
    if (!change.ok && message) expect(change.message).toBe(message);
    if (!change.ok) expect(change.message.length).toBeGreaterThan(0);
  });
});

describe("reset to the built-in values", () => {
  it("takes the built-in of the stored test type under the current name", () => {
    const text = builtinTextFor("choice_rt", "My choice test");
    const choice = builtinProtocols.find((d) => d.testType === "choice_rt")!;
    expect(JSON.parse(text!)).toEqual({ ...choice, name: "My choice test" });
    expect(text).toContain('\n  "schemaVersion": 1,');
  });

  it("does nothing for a test type without a built-in", () => {
    expect(builtinTextFor("odd_type", "x")).toBeNull();
  });
});

describe("saving", () => {
  it("stores a built-in's copy under the suffixed name, every default written out", () => {
    const request = saveRequest(protocol(), editorText(JSON.stringify(peripheral)), peripheral.name, true);
    expect(request.ok).toBe(true);
    if (!request.ok) return;
    expect(request.id).toBeNull();
    expect(request.input.name).toBe(peripheral.name + COPY_SUFFIX);
    expect(JSON.parse(request.input.params_json)).toEqual({ ...peripheral, name: peripheral.name + COPY_SUFFIX });
    // Compact text, key order of the definition.
    expect(request.input.params_json.startsWith('{"schemaVersion":1,"testType":"peripheral_rt","name":')).toBe(true);
  });

  it("uses a new name alone, and the definition's test type", () => {
    const custom = protocol({ is_builtin: false, name: "Sparse", test_type: "central_rt" });
    const request = saveRequest(custom, sparseText, "Renamed", true);
    expect(request.ok && [request.input.name, request.input.test_type]).toEqual(["Renamed", "peripheral_rt"]);
  });

  it("saves in place without the copy flag, filling in every default", () => {
    const custom = protocol({ is_builtin: false, name: "Sparse", params_json: JSON.stringify(sparse) });
    const request = saveRequest(custom, sparseText, "Sparse", false);
    expect(request.ok).toBe(true);
    if (!request.ok) return;
    expect(request.id).toBe("p-1");
    expect(request.input.name).toBe("Sparse");
    const stored = JSON.parse(request.input.params_json);
    expect(stored.trials).toEqual({ count: 20, catchRate: 0.1, anticipationThresholdMs: 150, balanced: true, practiceCount: 3 });
    expect(stored.response).toEqual({ keys: ["Space"], rule: "any" });
  });

  it("writes the name field as typed, and refuses a blank one", () => {
    const request = saveRequest(protocol({ is_builtin: false }), sparseText, " Mine ", false);
    expect(request.ok && JSON.parse(request.input.params_json).name).toBe(" Mine ");
    expect(saveRequest(protocol({ is_builtin: false }), sparseText, " \t", false)).toEqual({
      ok: false,
      message: NAME_NEEDED_TEXT,
    });
  });

  it("sends nothing for an invalid text", () => {
    expect(saveRequest(protocol(), "{", "x", true).ok).toBe(false);
  });
});
