// The PDF builder with its embedded Roboto. Loaded only when a report is saved, and then in a
// worker where one can run: the builder and its fonts weigh more than the rest of the page,
// and building holds the thread it runs on for a second or more.
import pdfMake from "pdfmake/build/pdfmake";
import robotoFiles from "pdfmake/build/vfs_fonts";
import type { DocumentDefinition } from "./pdfTypes";
import { tableLayouts } from "./reportLayout";

pdfMake.addVirtualFileSystem(robotoFiles);
pdfMake.setFonts({
  Roboto: {
    normal: "Roboto-Regular.ttf",
    bold: "Roboto-Medium.ttf",
    italics: "Roboto-Italic.ttf",
    bolditalics: "Roboto-MediumItalic.ttf",
  },
});
pdfMake.addTableLayouts(tableLayouts);
// Images in a report are data URLs; nothing in one may make the builder fetch from the network.
pdfMake.setUrlAccessPolicy(() => false);

export async function pdfBytes(definition: DocumentDefinition): Promise<Uint8Array> {
  return pdfMake.createPdf(definition).getBuffer();
}

