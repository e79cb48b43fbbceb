export type { EccentricityGroup, ParsedStim, SessionSummary, SideGroup } from "./summary";
export { hitRts, parseStim, prematureCount, serializeSummary, summarizeSession } from "./summary";
export type { Readiness } from "./readiness";
export { fatigueLabel, fatigueLabels, readinessConcern, readinessFromJson } from "./readiness";
export type { StoredSummary } from "./stored";
export { parseReadiness, parseSummary, storedMeanRt, summaryNumber } from "./stored";
