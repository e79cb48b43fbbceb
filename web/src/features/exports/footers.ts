// A footer is a function and cannot be handed to a worker; the footers the page draws go by name.
import type { DocumentDefinition } from "./pdfTypes";
import { reportFooter } from "./reportLayout";

export const footers = { report: reportFooter } as const;
export type FooterName = keyof typeof footers;

export function footerName(footer: DocumentDefinition["footer"]): FooterName {
  const found = (Object.keys(footers) as FooterName[]).find((name) => footers[name] === footer);
  if (found === undefined) throw new Error("This document's page footer cannot be drawn.");
  return found;
}
