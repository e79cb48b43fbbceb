import { helpTopics, patientPreparationSlug } from "./topics";

/**
 * The part of a topic after its first horizontal rule, without Markdown marks: what a patient
 * reads in a booking message. Everything above the rule is the note to the practitioner.
 */
export function plainTextAfterRule(md: string): string {
  const rule = /^---[ \t]*$/m.exec(md);
  const text = rule ? md.slice(rule.index + rule[0].length) : md;
  return text
    .replace(/^#+[ \t]*/gm, "")
    .replace(/\*\*([^*]+)\*\*/g, "$1")
    .replace(/\*([^*]+)\*/g, "$1")
    .replace(/\n{3,}/g, "\n\n")
    .trim();
}

export function patientPrepPlainText(): string {
  const topic = helpTopics.find((t) => t.slug === patientPreparationSlug);
  return topic ? plainTextAfterRule(topic.md) : "";
}
