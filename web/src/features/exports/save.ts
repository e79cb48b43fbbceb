/// <reference types="vite/client" />
// Every export leaves the page through here: the native save dialog, then save_binary_file,
// which writes through a temporary file so a failed save leaves the chosen file as it was.
import { saveBinaryFile } from "../../api";
import { dialog } from "../../lib/bridge";
import { footerName } from "./footers";
import type { DocumentDefinition } from "./pdfTypes";
import { IN_PAGE_BUILDER, type PdfBuilder, type PdfReply, type PdfRequest } from "./pdfRequest";
import pdfWorkerUrl from "./pdfWorker.ts?worker&url";

// In a worker the page stays responsive while the PDF is built; the worker ends with the build,
// so nothing of the report stays behind.
async function buildPdf(definition: DocumentDefinition): Promise<Uint8Array> {
  const { footer, ...data } = definition;
  const request: PdfRequest = { definition: data, footer: footerName(footer) };
  if (typeof Worker === "undefined") return (await builderInPage())(request);
  const worker = new Worker(pdfWorkerUrl);
  try {
    return await new Promise<Uint8Array>((resolve, reject) => {
      worker.onmessage = ({ data: reply }: MessageEvent<PdfReply>) =>
        reply.ok ? resolve(reply.bytes) : reject(new Error(reply.error));
      worker.onerror = (event) => {
        event.preventDefault();
        reject(new Error(event.message || "The PDF builder could not be started."));
      };
      worker.postMessage(request);
    });
  } finally {
    worker.terminate();
  }
}

// The built page loads the worker's own file, so the builder ships once; the sources load the
// module itself.
async function builderInPage(): Promise<PdfBuilder> {
  if (import.meta.env.PROD) await import(/* @vite-ignore */ pdfWorkerUrl);
  else await import("./pdfWorker");
  const builder = (globalThis as Record<string, unknown>)[IN_PAGE_BUILDER];
  if (typeof builder !== "function") throw new Error("The PDF builder could not be loaded.");
  return builder as PdfBuilder;
}

/** Asks where to save, then builds and writes the PDF. Null when the user cancelled. */
export async function savePdf(definition: DocumentDefinition, defaultFileName: string): Promise<string | null> {
  const path = await dialog.saveFile({
    defaultPath: defaultFileName,
    filters: [{ name: "PDF document", extensions: ["pdf"] }],
  });
  if (path === null) return null;
  await saveBinaryFile(path, await buildPdf(definition));
  return path;
}

/** Asks where to save, then writes the text as UTF-8 without a byte-order mark. Null when cancelled. */
export async function saveTextFile(text: string, defaultFileName: string, extension = "csv"): Promise<string | null> {
  const path = await dialog.saveFile({
    defaultPath: defaultFileName,
    filters: [{ name: `${extension.toUpperCase()} file`, extensions: [extension] }],
  });
  if (path === null) return null;
  await saveBinaryFile(path, new TextEncoder().encode(text));
  return path;
}
