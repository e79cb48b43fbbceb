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
export { buildReportDocument, elementToPng, savePdf, saveTextFile } from "./reportStub";
export type { ReportDocument, ReportInput } from "./reportStub";
