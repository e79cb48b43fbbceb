// The PDF builder with its embedded Roboto. Only ever loaded through a dynamic import when a
// report is saved: together they weigh more than the rest of the page.
import pdfMake from "pdfmake/build/pdfmake";
import robotoFiles from "pdfmake/build/vfs_fonts";
import type { DocumentDefinition } from "./pdfTypes";

pdfMake.addVirtualFileSystem(robotoFiles);
pdfMake.setFonts({
  Roboto: {
    normal: "Roboto-Regular.ttf",
    bold: "Roboto-Medium.ttf",
    italics: "Roboto-Italic.ttf",
    bolditalics: "Roboto-MediumItalic.ttf",
  },
});
// Images in a report are data URLs; nothing in one may make the builder fetch from the network.
pdfMake.setUrlAccessPolicy(() => false);

export async function pdfBytes(definition: DocumentDefinition): Promise<Uint8Array> {
  return pdfMake.createPdf(definition).getBuffer();
}
