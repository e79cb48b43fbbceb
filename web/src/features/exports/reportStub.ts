// Temporary: stands in for the report builder and file saving until they land.
import type { Patient, SessionWithTrials } from "../../lib/records";
import type { ClinicIdentity } from "../../api";
import type { Insight } from "../insights";
import type { SessionSummary } from "../results";

export interface ReportInput {
  session: SessionWithTrials;
  patient: Patient;
  summary: SessionSummary;
  clinic: ClinicIdentity | null;
  images: { charts: { title: string; png: string }[] };
  preComparison: { date: string; summary: SessionSummary; improvementPct: number } | null;
  insights: Insight[];
}

export type ReportDocument = Record<string, unknown>;

const notYet = (): never => {
  throw new Error("not available yet");
};

export function buildReportDocument(input: ReportInput): ReportDocument {
  void input;
  return notYet();
}

export async function elementToPng(element: HTMLElement): Promise<string> {
  void element;
  return notYet();
}

export async function savePdf(doc: ReportDocument, defaultFileName: string): Promise<string | null> {
  void doc;
  void defaultFileName;
  return notYet();
}

export async function saveTextFile(text: string, defaultFileName: string, extension = "csv"): Promise<string | null> {
  void text;
  void defaultFileName;
  void extension;
  return notYet();
}
