export {
  COMPACT_COLUMNS,
  CompactCsv,
  EXTENDED_COLUMNS,
  ExtendedCsv,
  ageAtDate,
  buildCompactCsv,
  buildExtendedCsv,
  csvQuote,
  exportFileName,
  participantCode,
} from "./csv";
export type { ChartImage, PreComparison, ReportInput } from "./report";
export { buildReportDocument, formatMs, reportHeader, testTypeTitles } from "./report";
export type { Content, DocumentDefinition } from "./pdfTypes";
export { savePdf, saveTextFile } from "./save";
export { elementToPng } from "./image";
export { UNREADABLE_LOGO_TEXT, decodeImage, logoToPng } from "./logo";
