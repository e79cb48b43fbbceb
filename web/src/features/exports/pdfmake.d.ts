declare module "pdfmake/build/pdfmake" {
  interface FontFiles {
    normal: string;
    bold: string;
    italics: string;
    bolditalics: string;
  }
  interface OutputDocument {
    getBuffer(): Promise<Uint8Array>;
  }
  const pdfMake: {
    addVirtualFileSystem(files: Record<string, string>): void;
    setFonts(fonts: Record<string, FontFiles>): void;
    addTableLayouts(layouts: Record<string, object>): void;
    setUrlAccessPolicy(allowed: (url: string) => boolean): void;
    createPdf(definition: object): OutputDocument;
  };
  export default pdfMake;
}

declare module "pdfmake/build/vfs_fonts" {
  const files: Record<string, string>;
  export default files;
}

// The builder's own font reader, used by the tests to look into the embedded fonts.
declare module "fontkit" {
  export interface Font {
    hasGlyphForCodePoint(codePoint: number): boolean;
  }
  export function create(buffer: Uint8Array): Font;
}
