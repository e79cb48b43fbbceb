// Builds a PDF off the page's script thread; see pdf.ts. The built page carries the builder in
// this file alone: where no worker can run, the page loads this same file and calls it directly.
import { footers } from "./footers";
import { pdfBytes } from "./pdf";
import { IN_PAGE_BUILDER, type PdfBuilder, type PdfReply, type PdfRequest } from "./pdfRequest";

const build: PdfBuilder = (request) => pdfBytes({ ...request.definition, footer: footers[request.footer] });

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<PdfRequest>) => void) | null;
  postMessage(message: PdfReply, transfer?: Transferable[]): void;
};

if (typeof (globalThis as { WorkerGlobalScope?: unknown }).WorkerGlobalScope !== "undefined") {
  scope.onmessage = async ({ data }) => {
    try {
      const bytes = await build(data);
      scope.postMessage({ ok: true, bytes }, [bytes.buffer]);
    } catch (error) {
      scope.postMessage({ ok: false, error: error instanceof Error ? error.message : String(error) });
    }
  };
} else {
  (globalThis as Record<string, unknown>)[IN_PAGE_BUILDER] = build;
}
