// Builds a PDF off the page's script thread; see pdf.ts.
import { type FooterName, footers } from "./footers";
import { pdfBytes } from "./pdf";
import type { DocumentDefinition } from "./pdfTypes";

export interface PdfRequest {
  definition: Omit<DocumentDefinition, "footer">;
  footer: FooterName;
}

export type PdfReply = { ok: true; bytes: Uint8Array } | { ok: false; error: string };

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<PdfRequest>) => void) | null;
  postMessage(message: PdfReply, transfer?: Transferable[]): void;
};

scope.onmessage = async ({ data }) => {
  try {
    const bytes = await pdfBytes({ ...data.definition, footer: footers[data.footer] });
    scope.postMessage({ ok: true, bytes }, [bytes.buffer]);
  } catch (error) {
    scope.postMessage({ ok: false, error: error instanceof Error ? error.message : String(error) });
  }
};
