import type { Protocol, ProtocolInput } from "../../lib/records";
import { builtinProtocols } from "./builtins";
import { protocolDefinitionSchema, type ProtocolDefinition } from "./definition";

// The editor works on the JSON text; the numeric fields are a view of it and write back into it.

export const FALLBACK_ISSUE_TEXT = "This protocol definition is not valid.";
export const COPY_SUFFIX = " (copy)";
export const NAME_NEEDED_TEXT = "Give the protocol a name before saving.";

export type DefinitionCheck = { ok: true; definition: ProtocolDefinition } | { ok: false; message: string };

function firstIssueMessage(issues: readonly { message?: string }[]): string {
  const message = issues[0]?.message;
  return message ? message : FALLBACK_ISSUE_TEXT;
}

function validate(value: unknown): DefinitionCheck {
  const result = protocolDefinitionSchema.safeParse(value);
  return result.success
    ? { ok: true, definition: result.data }
    : { ok: false, message: firstIssueMessage(result.error.issues) };
}

/** Parses and validates, defaults filled in; a failure carries the parser's or the first issue's message. */
export function checkDefinitionText(text: string): DefinitionCheck {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (error) {
    return { ok: false, message: error instanceof Error ? error.message : String(error) };
  }
  return validate(value);
}

/** The text the editor opens with: re-indented when it parses, else the stored text as it is. */
export function editorText(paramsJson: string): string {
  try {
    return JSON.stringify(JSON.parse(paramsJson), null, 2);
  } catch {
    return paramsJson;
  }
}

export type FieldPath = readonly [string, string];

export interface NumericField {
  group: 1 | 2 | 3;
  label: string;
  path: FieldPath;
  min: number;
  max: number;
  step: number;
  unit?: string;
  /** Grid layouts take their trial count from the layout. */
  notForGrid?: boolean;
}

export const numericFieldGroups: Record<NumericField["group"], string> = {
  1: "Trials",
  2: "Timing",
  3: "Stimulus and responses",
};

export const numericFields: readonly NumericField[] = [
  { group: 1, label: "Trial count", path: ["trials", "count"], min: 5, max: 500, step: 1, notForGrid: true },
  { group: 1, label: "Practice trials", path: ["trials", "practiceCount"], min: 0, max: 20, step: 1 },
  { group: 1, label: "Catch-trial rate", path: ["trials", "catchRate"], min: 0, max: 0.5, step: 0.05 },
  { group: 2, label: "Stimulus duration", path: ["stimulus", "durationMs"], min: 50, max: 2000, step: 50, unit: "ms" },
  { group: 2, label: "Response window", path: ["timing", "responseWindowMs"], min: 500, max: 10000, step: 100, unit: "ms" },
  { group: 2, label: "Shortest fixation", path: ["timing", "fixationMinMs"], min: 300, max: 10000, step: 100, unit: "ms" },
  { group: 2, label: "Longest fixation", path: ["timing", "fixationMaxMs"], min: 300, max: 10000, step: 100, unit: "ms" },
  { group: 2, label: "Shortest pause between trials", path: ["timing", "itiMinMs"], min: 0, max: 5000, step: 100, unit: "ms" },
  { group: 2, label: "Longest pause between trials", path: ["timing", "itiMaxMs"], min: 0, max: 5000, step: 100, unit: "ms" },
  { group: 3, label: "Stimulus size", path: ["stimulus", "sizeDeg"], min: 0.2, max: 10, step: 0.1, unit: "degrees" },
  { group: 3, label: "Anticipation threshold", path: ["trials", "anticipationThresholdMs"], min: 50, max: 400, step: 10, unit: "ms" },
];

/** The fields a definition shows: a grid has no trial count of its own. */
export function fieldsFor(definition: ProtocolDefinition | null): NumericField[] {
  const grid = definition?.layout.kind === "grid";
  return numericFields.filter((field) => !(grid && field.notForGrid));
}

export function fieldValue(definition: ProtocolDefinition | null, path: FieldPath): number | null {
  const section = (definition as Record<string, unknown> | null)?.[path[0]];
  const value = typeof section === "object" && section !== null ? (section as Record<string, unknown>)[path[1]] : undefined;
  return typeof value === "number" ? value : null;
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Why the text typed into a number field cannot be saved as it stands, or null when it can. */
export function draftProblem(field: NumericField, draft: FieldDraft): string | null {
  if (draft.refusal !== null) return draft.refusal;
  return draft.text.trim() === "" || Number.isNaN(Number(draft.text)) ? `Enter a number for ${field.label}.` : null;
}

/** The text of a number field while it is being typed; refusal is the message of a value the definition refused. */
export interface FieldDraft {
  text: string;
  refusal: string | null;
}

export type TextChange = { ok: true; text: string } | { ok: false; message: string };

/**
 * Writes one number into the JSON text as it stands (no defaults added), if the result is still a
 * valid definition; otherwise the text stays and the first issue explains why.
 */
export function setNumberInText(text: string, path: FieldPath, value: number): TextChange {
  let root: unknown;
  try {
    root = JSON.parse(text);
  } catch (error) {
    return { ok: false, message: error instanceof Error ? error.message : String(error) };
  }
  if (!isObject(root)) return { ok: false, message: FALLBACK_ISSUE_TEXT };
  const section = isObject(root[path[0]]) ? (root[path[0]] as Record<string, unknown>) : {};
  const changed = { ...root, [path[0]]: { ...section, [path[1]]: value } };
  const check = validate(changed);
  return check.ok ? { ok: true, text: JSON.stringify(changed, null, 2) } : { ok: false, message: check.message };
}

/** The built-in definition of a test type under another name, as editor text; null without one. */
export function builtinTextFor(testType: string, name: string): string | null {
  const builtin = builtinProtocols.find((definition) => definition.testType === testType);
  return builtin ? JSON.stringify({ ...builtin, name }, null, 2) : null;
}

export function savedName(protocol: Pick<Protocol, "name">, nameText: string, asCopy: boolean): string {
  return asCopy && nameText === protocol.name ? nameText + COPY_SUFFIX : nameText;
}

export type SaveRequest = { ok: true; id: string | null; input: ProtocolInput } | { ok: false; message: string };

/** What a save sends: the validated definition with every default written out, under the saved name. */
export function saveRequest(protocol: Protocol, text: string, nameText: string, asCopy: boolean): SaveRequest {
  if (nameText.trim() === "") return { ok: false, message: NAME_NEEDED_TEXT };
  const check = checkDefinitionText(text);
  if (!check.ok) return check;
  const name = savedName(protocol, nameText, asCopy);
  const definition = { ...check.definition, name };
  return {
    ok: true,
    id: asCopy ? null : protocol.id,
    input: { name, test_type: definition.testType, params_json: JSON.stringify(definition) },
  };
}
