import type { Patient } from "../lib/records";

// "Last, First", without the separator when one part is empty.
export function patientDisplayName(patient: Pick<Patient, "first_name" | "last_name">): string {
  const joined = `${patient.last_name}, ${patient.first_name}`;
  if (joined.startsWith(", ")) return joined.slice(2);
  if (joined.endsWith(", ")) return joined.slice(0, -2);
  return joined;
}

// Letters that no Unicode decomposition takes apart, spelt as a keyboard without them would.
const plainSpelling: Record<string, string> = {
  æ: "ae",
  œ: "oe",
  ø: "o",
  ß: "ss",
  þ: "th",
  ð: "d",
  đ: "d",
  ħ: "h",
  ı: "i",
  ȷ: "j",
  ł: "l",
  ŋ: "n",
  ŧ: "t",
  ƒ: "f",
  ĸ: "k",
};

/**
 * A text as the search compares it: lower case, accents dropped, and letters such as ø or ß spelt
 * out, so "nunez" finds "Núñez" and "bjorn" finds "Bjørn".
 */
export function foldForSearch(text: string): string {
  return text
    .toLowerCase()
    .normalize("NFKD")
    .replace(/\p{M}/gu, "")
    .replace(/[^\p{ASCII}]/gu, (ch) => plainSpelling[ch] ?? ch);
}
