import type { ProtocolDefinition } from "../protocols";

/** Spoken names of the keys whose code is not a letter or digit. */
export const keyNames: Readonly<Record<string, string>> = {
  Space: "the SPACE bar",
  Enter: "the ENTER key",
  ArrowLeft: "the LEFT arrow",
  ArrowRight: "the RIGHT arrow",
  ArrowUp: "the UP arrow",
  ArrowDown: "the DOWN arrow",
};

const LETTER_OR_DIGIT = /^(?:Key|Digit)(.)$/;

export function keyDisplayName(code: string): string {
  if (Object.hasOwn(keyNames, code)) return keyNames[code];
  const match = LETTER_OR_DIGIT.exec(code);
  return match ? `the "${match[1]}" key` : code;
}

function keyPhrase(definition: ProtocolDefinition): string {
  if (definition.response.rule === "choice") return "the LEFT or RIGHT arrow";
  return definition.response.keys.map(keyDisplayName).join(" or ");
}

const markNames = { cross: "the cross", disc: "the dot" } as const;

/** The text the clinician reads to the patient before the test starts. */
export function testInstructions(definition: ProtocolDefinition): string {
  const mark = markNames[definition.display.fixation.shape];
  const opening = `Keep your eyes on ${mark} in the middle of the screen the whole time.`;
  const keys = keyPhrase(definition);
  switch (definition.testType) {
    case "peripheral_rt":
      return (
        `${opening} A light will flash briefly to the side.\n` +
        `Press ${keys} as soon as you see it, without looking away from ${mark}.`
      );
    case "central_rt":
      return `${opening} A light will appear on it.\nPress ${keys} as soon as you see it.`;
    case "visual_field":
      return (
        `${opening} Small lights will flash in different places around it.\n` +
        `Press ${keys} each time you see one, without looking away from ${mark}.`
      );
    case "choice_rt":
      return (
        `${opening} A light will flash on the left or the right.\n` +
        "Press the arrow key on the same side as the light, as quickly as you can."
      );
    default:
      return "";
  }
}
