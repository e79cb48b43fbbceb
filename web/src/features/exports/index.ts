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
