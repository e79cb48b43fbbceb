// The parts of the PDF builder's document form that the report uses. The builder ships no types
// of its own, and the report must not import it to describe its data.

export type Margins = [left: number, top: number, right: number, bottom: number];

export interface Style {
  font?: string;
  fontSize?: number;
  bold?: boolean;
  italics?: boolean;
  color?: string;
  margin?: Margins;
  alignment?: "left" | "right" | "center";
}

export interface TableNode {
  table: { widths: (number | string)[]; body: unknown[][] };
}

export interface TableLayout {
  hLineWidth?: (i: number, node: TableNode) => number;
  vLineWidth?: (i: number, node: TableNode) => number;
  hLineColor?: (i: number, node: TableNode) => string;
  paddingLeft?: (i: number, node: TableNode) => number;
  paddingRight?: (i: number, node: TableNode) => number;
  paddingTop?: (i: number, node: TableNode) => number;
  paddingBottom?: (i: number, node: TableNode) => number;
}

/** One block of content: text, a stack, columns, a table, an image or a list. */
export type Content = string | ContentObject;

export interface ContentObject extends Style {
  text?: string | Content[];
  style?: string;
  stack?: Content[];
  columns?: Content[];
  width?: number | string;
  image?: string;
  fit?: [number, number];
  table?: { widths: (number | string)[]; body: Content[][]; headerRows?: number };
  /** A layout registered with the builder by name (see tableLayouts). */
  layout?: string;
  ul?: Content[];
  /** Moves the whole block to the next page rather than splitting it. */
  unbreakable?: boolean;
}

/** Plain data apart from the footer, which the builder calls once per page. */
export interface DocumentDefinition {
  pageSize: string;
  pageMargins: Margins;
  defaultStyle: Style;
  styles: Record<string, Style>;
  footer: (currentPage: number, pageCount: number) => Content;
  content: Content[];
}
