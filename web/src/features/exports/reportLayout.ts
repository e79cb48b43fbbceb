// What the PDF builder itself needs of the report, apart from its content: the page footer and the
// table layouts, which are functions and so cannot travel with a definition to the worker. Kept
// free of other features' code, which the worker must not load.
import type { Content, TableLayout } from "./pdfTypes";

export const FOOTER_TEXT = "Corvanta report, for review by the treating clinician";

// The identity block reads as a form, not a grid: no rules, a little air between rows.
const identityLayout: TableLayout = {
  hLineWidth: () => 0,
  vLineWidth: () => 0,
  paddingLeft: (i) => (i % 2 === 0 ? 0 : 6),
  paddingRight: (i) => (i % 2 === 0 ? 4 : 16),
  paddingTop: () => 2,
  paddingBottom: () => 2,
};

// Every results table: a rule under each row, none at the sides.
const resultsLayout: TableLayout = {
  hLineWidth: (i) => (i === 0 ? 0 : 0.5),
  vLineWidth: () => 0,
  hLineColor: () => "#d5dae1",
  paddingLeft: (i) => (i === 0 ? 0 : 10),
  paddingRight: (i, node) => (i === node.table.widths.length - 1 ? 0 : 10),
  paddingTop: () => 4,
  paddingBottom: () => 4,
};

// Referred to by name, so a definition stays plain data that can be handed to a worker.
export const tableLayouts: Readonly<Record<string, TableLayout>> = {
  identity: identityLayout,
  results: resultsLayout,
};

export function reportFooter(currentPage: number, pageCount: number): Content {
  return {
    columns: [
      { text: FOOTER_TEXT, style: "footnote", margin: [48, 0, 0, 0] },
      { text: `${currentPage} / ${pageCount}`, style: "footnote", alignment: "right", margin: [0, 0, 48, 0] },
    ],
    margin: [0, 20, 0, 0],
  };
}
