// The PDF report as a declarative document definition. Nothing here loads the PDF builder: the
// definition is plain data, turned into bytes only when the user saves it (see pdf.ts).
import type { ClinicIdentity } from "../../api";
import { parseJsonObject } from "../../lib/json";
import type { Patient, SessionWithTrials } from "../../lib/records";
import { roundHalfAwayFromZero } from "../../lib/rounding";
import type { Insight, InsightSeverity } from "../insights";
import { patientDisplayName } from "../../domain/names";
import type { SessionSummary } from "../../domain/summary";
import type { Content, DocumentDefinition } from "./pdfTypes";
import { reportFooter } from "./reportLayout";

export interface ChartImage {
  title: string;
  /** A PNG data URL. */
  png: string;
}

export interface PreComparison {
  /** The pre session's start date, YYYY-MM-DD. */
  date: string;
  /** The pre session's stored summary as parsed; any field may be missing. */
  summary: SessionSummary;
  improvementPct: number;
}

export interface ReportInput {
  session: SessionWithTrials;
  patient: Patient;
  summary: SessionSummary;
  clinic: ClinicIdentity | null;
  images: { charts: ChartImage[] };
  preComparison: PreComparison | null;
  insights: Insight[];
}

export const testTypeTitles: Readonly<Record<string, string>> = {
  peripheral_rt: "Peripheral reaction time",
  central_rt: "Central reaction time",
  visual_field: "Visual field screening",
  choice_rt: "Choice reaction time",
};

export const CLINIC_PLACEHOLDER = "Clinic name not set";
export const METHOD_NOTE =
  "Timing method: each stimulus onset is the time of the first display frame that drew it, and each " +
  "reaction time is the key press time minus that onset, on the computer's high-resolution clock. " +
  "Display and keyboard delays are not subtracted, so compare sessions made on the same equipment.";
export const INSIGHTS_NOTE =
  "Notes worked out from the figures above. They point to things worth checking; they are not a diagnosis.";

// The figure is the improvement, shortening of the mean time counted positive, so the words say so.
export const IMPROVEMENT_LEAD_IN = "Improvement in mean reaction time since the pre session";
export const DEFAULT_ANTICIPATION_MS = 150;
export const CHART_WIDTH_PT = 460;
const LOGO_FIT: [number, number] = [90, 40];

const MUTED_A = "#5b6473";
const MUTED_B = "#8a94a3";
export const GAIN_COLOR = "#15803d";
export const LOSS_COLOR = "#b91c1c";
export const severityColors: Readonly<Partial<Record<InsightSeverity, string>>> = {
  warning: "#b45309",
  positive: GAIN_COLOR,
};

const MEAN_RT_LABEL = "Mean RT";

export function formatMs(value: number | null | undefined): string {
  return typeof value === "number" && Number.isFinite(value) ? `${roundHalfAwayFromZero(value)} ms` : "—";
}

// Characters the notes use that the embedded font lacks, with what prints in their place.
const UNPRINTABLE: Readonly<Record<string, string>> = { "→": "to" };
const UNPRINTABLE_PATTERN = new RegExp(`[${Object.keys(UNPRINTABLE).join("")}]`, "gu");

/** The text with each character the report's font cannot draw replaced by words it can. */
export function printable(text: string): string {
  return text.replace(UNPRINTABLE_PATTERN, (c) => UNPRINTABLE[c] ?? c);
}

const oneDecimal = (value: number) => roundHalfAwayFromZero(value, 1).toFixed(1);

function anticipationThreshold(snapshotJson: string): number {
  const trials = parseJsonObject(snapshotJson)?.trials;
  const value =
    typeof trials === "object" && trials !== null && !Array.isArray(trials)
      ? (trials as Record<string, unknown>).anticipationThresholdMs
      : null;
  return typeof value === "number" && Number.isFinite(value) ? value : DEFAULT_ANTICIPATION_MS;
}

// pdfmake draws PNG and JPEG only; a logo of another kind would fail the whole report.
function drawableLogo(clinic: ClinicIdentity | null): string | null {
  const logo = clinic?.logoDataUrl;
  return typeof logo === "string" && /^data:image\/(png|jpe?g);base64,/i.test(logo) ? logo : null;
}

export function reportHeader(clinic: ClinicIdentity | null, title: string): Content {
  const logo = drawableLogo(clinic);
  const name = typeof clinic?.name === "string" && clinic.name !== "" ? clinic.name : CLINIC_PLACEHOLDER;
  const stack: Content = {
    width: "*",
    stack: [
      { text: name, style: "clinicName" },
      { text: title, style: "title" },
    ],
    ...(logo === null ? {} : { margin: [12, 0, 0, 0] }),
  };
  const columns: Content[] = logo === null ? [stack] : [{ width: "auto", image: logo, fit: LOGO_FIT }, stack];
  return { columns, margin: [0, 0, 0, 16] };
}

const label = (text: string): Content => ({ text, style: "label" });

function identityTable(session: SessionWithTrials, patient: Patient): Content {
  return {
    table: {
      widths: ["auto", "*", "auto", "*"],
      body: [
        [label("Patient"), patientDisplayName(patient), label("Date (UTC)"), session.started_at.slice(0, 16).replace("T", " ")],
        [label("Chart ID"), patient.external_id || "—", label("Session"), session.session_label],
        [label("Date of birth"), patient.dob || "—", label("Status"), session.status],
      ],
    },
    layout: "identity",
    margin: [0, 0, 0, 14],
  };
}

function statistics(summary: SessionSummary, testType: string, threshold: number): Content[] {
  const rows: string[][] = [
    [MEAN_RT_LABEL, formatMs(summary.meanRtMs)],
    ["Median RT", formatMs(summary.medianRtMs)],
    ["Standard deviation", formatMs(summary.sdRtMs)],
    ["Detected", `${summary.nDetected} / ${summary.nMeasured}`],
    ["Misses", String(summary.nMisses)],
    [`Anticipations (faster than ${threshold} ms)`, String(summary.nAnticipations)],
    ["False alarms", String(summary.nFalseAlarms)],
  ];
  if (summary.accuracy !== null && testType === "choice_rt") {
    rows.push(["Accuracy", `${oneDecimal(summary.accuracy * 100)} %`]);
  }
  return [
    { text: "Results", style: "h2" },
    {
      table: { widths: ["*", "auto"], body: rows.map(([name, value]) => [name, { text: value, alignment: "right" }]) },
      layout: "results",
      margin: [0, 0, 0, 14],
    },
  ];
}

function comparisonSection(pre: PreComparison, summary: SessionSummary): Content[] {
  const gain = pre.improvementPct >= 0;
  const figure = `${gain ? "" : "−"}${oneDecimal(Math.abs(pre.improvementPct))} %`;
  return [
    { text: "Pre/post comparison", style: "h2" },
    {
      table: {
        widths: ["*", "auto", "auto"],
        body: [
          [label(""), label(`Pre session (${pre.date})`), label("This session")],
          [MEAN_RT_LABEL, formatMs(pre.summary.meanRtMs), formatMs(summary.meanRtMs)],
          ["SD", formatMs(pre.summary.sdRtMs), formatMs(summary.sdRtMs)],
        ],
      },
      layout: "results",
      margin: [0, 0, 0, 8],
    },
    {
      text: `${IMPROVEMENT_LEAD_IN}: ${figure} ${gain ? "(faster)" : "(slower)"}`,
      bold: true,
      color: gain ? GAIN_COLOR : LOSS_COLOR,
      margin: [0, 0, 0, 14],
    },
  ];
}

function chartSections(charts: readonly ChartImage[]): Content[] {
  // Heading and picture stay on one page.
  return charts.map((chart) => ({
    unbreakable: true,
    stack: [
      { text: chart.title, style: "h2" },
      { image: chart.png, width: CHART_WIDTH_PT, margin: [0, 0, 0, 14] },
    ],
  }));
}

function eccentricityTable(summary: SessionSummary): Content[] {
  if (summary.byEccentricity.length <= 1) return [];
  return [
    { text: "By eccentricity", style: "h2" },
    {
      table: {
        widths: ["auto", "auto", "auto", "auto"],
        // A table that runs onto the next page starts there with its header again.
        headerRows: 1,
        body: [
          [label("Eccentricity"), label("Trials"), label("Detected"), label(MEAN_RT_LABEL)],
          ...summary.byEccentricity.map((g) => [
            `${g.eccentricityDeg}°`,
            String(g.n),
            String(g.nHits),
            formatMs(g.meanRtMs),
          ]),
        ],
      },
      layout: "results",
      margin: [0, 0, 0, 14],
    },
  ];
}

function insightSection(insights: readonly Insight[]): Content[] {
  if (insights.length === 0) return [];
  return [
    { text: "Points to review", style: "h2" },
    { text: INSIGHTS_NOTE, style: "footnote", margin: [0, 0, 0, 6] },
    {
      ul: insights.map((insight) => {
        const color = severityColors[insight.severity];
        const text = printable(insight.text);
        return color === undefined ? { text } : { text, color };
      }),
      margin: [0, 0, 0, 14],
    },
  ];
}

export function buildReportDocument(input: ReportInput): DocumentDefinition {
  const { session, patient, summary } = input;
  const title = testTypeTitles[session.test_type] ?? session.test_type;
  return {
    pageSize: "A4",
    pageMargins: [48, 44, 48, 52],
    defaultStyle: { font: "Roboto", fontSize: 10 },
    styles: {
      clinicName: { fontSize: 11, color: MUTED_A },
      title: { fontSize: 18, bold: true, margin: [0, 2, 0, 0] },
      h2: { fontSize: 13, bold: true, margin: [0, 0, 0, 6] },
      label: { fontSize: 9, color: MUTED_A },
      footnote: { fontSize: 8, color: MUTED_B },
    },
    footer: reportFooter,
    content: [
      reportHeader(input.clinic, title),
      identityTable(session, patient),
      ...statistics(summary, session.test_type, anticipationThreshold(session.protocol_snapshot_json)),
      ...(input.preComparison === null ? [] : comparisonSection(input.preComparison, summary)),
      ...chartSections(input.images.charts),
      ...eccentricityTable(summary),
      ...insightSection(input.insights),
      { text: METHOD_NOTE, style: "footnote", margin: [0, 10, 0, 0] },
    ],
  };
}
