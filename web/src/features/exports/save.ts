// Every export leaves the page through here: the native save dialog, then save_binary_file,
// which writes through a temporary file so a failed save leaves the chosen file as it was.
import { dialog } from "../../lib/bridge";
import { call } from "../../lib/commands";
import { footerName } from "./footers";
import type { DocumentDefinition } from "./pdfTypes";
import type { PdfReply, PdfRequest } from "./pdfWorker";

async function writeBytes(path: string, bytes: Uint8Array): Promise<void> {
  // The command takes the bytes as numbers 0..255.
  await call("save_binary_file", { path, contents: Array.from(bytes) });
}

// In a worker the page stays responsive while the PDF is built; the worker ends with the build,
// so nothing of the report stays behind.
async function buildPdf(definition: DocumentDefinition): Promise<Uint8Array> {
  if (typeof Worker === "undefined") {
    const { pdfBytes } = await import("./pdf");
    return pdfBytes(definition);
  }
  const { footer, ...data } = definition;
  const request: PdfRequest = { definition: data, footer: footerName(footer) };
  const worker = new Worker(new URL("./pdfWorker.ts", import.meta.url));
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

/** Asks where to save, then builds and writes the PDF. Null when the user cancelled. */
export async function savePdf(definition: DocumentDefinition, defaultFileName: string): Promise<string | null> {
  const path = await dialog.saveFile({
    defaultPath: defaultFileName,
    filters: [{ name: "PDF document", extensions: ["pdf"] }],
  });
  if (path === null) return null;
  await writeBytes(path, await buildPdf(definition));
  return path;
}

/** Asks where to save, then writes the text as UTF-8 without a byte-order mark. Null when cancelled. */
export async function saveTextFile(text: string, defaultFileName: string, extension = "csv"): Promise<string | null> {
  const path = await dialog.saveFile({
    defaultPath: defaultFileName,
    filters: [{ name: `${extension.toUpperCase()} file`, extensions: [extension] }],
  });
  if (path === null) return null;
  await writeBytes(path, new TextEncoder().encode(text));
  return path;
}
