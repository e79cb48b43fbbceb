// What the page and the PDF worker say to each other. Light on purpose: the page imports it, and
// must not reach the builder by doing so.
import type { FooterName } from "./footers";
import type { DocumentDefinition } from "./pdfTypes";

export interface PdfRequest {
  definition: Omit<DocumentDefinition, "footer">;
  footer: FooterName;
}

export type PdfReply = { ok: true; bytes: Uint8Array } | { ok: false; error: string };

export type PdfBuilder = (request: PdfRequest) => Promise<Uint8Array>;

/** Where the worker's file, loaded into the page rather than a worker, leaves its builder. */
export const IN_PAGE_BUILDER = "__corvantaPdfBuilder";
