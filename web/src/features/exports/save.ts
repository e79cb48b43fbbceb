// Every export leaves the page through here: the native save dialog, then save_binary_file,
// which writes through a temporary file so a failed save leaves the chosen file as it was.
import { dialog } from "../../lib/bridge";
import { call } from "../../lib/commands";
import type { DocumentDefinition } from "./pdfTypes";

async function writeBytes(path: string, bytes: Uint8Array): Promise<void> {
  // The command takes the bytes as numbers 0..255.
  await call("save_binary_file", { path, contents: Array.from(bytes) });
}

/** Asks where to save, then builds and writes the PDF. Null when the user cancelled. */
export async function savePdf(definition: DocumentDefinition, defaultFileName: string): Promise<string | null> {
  const path = await dialog.saveFile({
    defaultPath: defaultFileName,
    filters: [{ name: "PDF document", extensions: ["pdf"] }],
  });
  if (path === null) return null;
  const { pdfBytes } = await import("./pdf");
  await writeBytes(path, await pdfBytes(definition));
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
