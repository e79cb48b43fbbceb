import { describe, expect, it } from "vitest";
import type { ClinicIdentity } from "../../api";
import { patient, session, trial } from "../../testing/fixtures";
import { type SessionSummary, summarizeSession } from "../../domain/summary";
import type { Content, ContentObject, DocumentDefinition } from "./pdfTypes";
import {
  CLINIC_PLACEHOLDER,
  GAIN_COLOR,
  LOSS_COLOR,
  type ReportInput,
  buildReportDocument,
  formatMs,
  reportHeader,
} from "./report";
import { FOOTER_TEXT } from "./reportLayout";

const PNG = "data:image/png;base64,iVBORw0KGgo=";

function summaryOf(fields: Partial<SessionSummary> = {}): SessionSummary {
  return { ...summarizeSession([trial({ rt_ms: 300 }), trial({ rt_ms: 400 })]), ...fields };
}

function input(fields: Partial<ReportInput> = {}, sessionFields: Parameters<typeof session>[0] = {}): ReportInput {
  return {
    session: { ...session(sessionFields), trials: [] },
    patient: patient({ external_id: "C-17", dob: "1990-06-15" }),
    summary: summaryOf(),
    clinic: { name: "Lakeside Eye Care", logoDataUrl: null },
    images: { charts: [] },
    preComparison: null,
    insights: [],
    ...fields,
  };
}

const obj = (c: Content) => c as ContentObject;

// The text of every block, depth first, so a test can look for a section by its words.
function texts(content: Content | Content[] | undefined): string[] {
  if (content === undefined) return [];
  if (typeof content === "string") return [content];
  if (Array.isArray(content)) return content.flatMap(texts);
  return [
    ...(typeof content.text === "string" ? [content.text] : texts(content.text)),
    ...texts(content.stack),
    ...texts(content.columns),
    ...texts(content.ul),
    ...(content.table?.body.flat().flatMap(texts) ?? []),
  ];
}

const headings = (doc: DocumentDefinition) =>
  doc.content.filter((c) => obj(c).style === "h2").map((c) => obj(c).text);

function tableAfter(doc: DocumentDefinition, heading: string) {
  const at = doc.content.findIndex((c) => obj(c).style === "h2" && obj(c).text === heading);
  expect(at, `section ${heading}`).toBeGreaterThanOrEqual(0);
  return obj(doc.content[at + 1]).table!;
}

// A table's body as plain texts per row.
function rowsOf(doc: DocumentDefinition, heading: string): string[][] {
  return tableAfter(doc, heading).body.map((row) => row.map((cell) => texts(cell).join("")));
}

describe("buildReportDocument page set-up", () => {
  it("is A4 with the report's margins, Roboto at 10 points and the named styles", () => {
    const doc = buildReportDocument(input());
    expect(doc.pageSize).toBe("A4");
    expect(doc.pageMargins).toEqual([48, 44, 48, 52]);
    expect(doc.defaultStyle).toEqual({ font: "Roboto", fontSize: 10 });
    expect(doc.styles).toMatchObject({
      clinicName: { fontSize: 11 },
      title: { fontSize: 18, bold: true, margin: [0, 2, 0, 0] },
      h2: { fontSize: 13, bold: true, margin: [0, 0, 0, 6] },
      label: { fontSize: 9 },
      footnote: { fontSize: 8 },
    });
    expect(doc.styles.clinicName.color).toBe(doc.styles.label.color);
    expect(doc.styles.footnote.color).not.toBe(doc.styles.label.color);
  });

  it("is plain data apart from its footer, so a worker can build it", () => {
    const { footer: _footer, ...data } = buildReportDocument(
      input({ images: { charts: [{ title: "RT per trial", png: PNG }] }, insights: [{ severity: "info", text: "x" }] }),
    );
    expect(() => structuredClone(data)).not.toThrow();
  });

  it("puts the footer text left and 'page / pages' right, each 48 points in", () => {
    const footer = obj(buildReportDocument(input()).footer(2, 5));
    const [left, right] = footer.columns!.map(obj);
    expect(left).toMatchObject({ text: FOOTER_TEXT, style: "footnote", margin: [48, 0, 0, 0] });
    expect(right).toMatchObject({ text: "2 / 5", style: "footnote", alignment: "right", margin: [0, 0, 48, 0] });
  });
});

describe("reportHeader", () => {
  const cases: [string, ClinicIdentity | null, { logo: boolean; name: string; indent: boolean }][] = [
    ["no clinic setting", null, { logo: false, name: CLINIC_PLACEHOLDER, indent: false }],
    ["a name, no logo", { name: "Lakeside", logoDataUrl: null }, { logo: false, name: "Lakeside", indent: false }],
    ["a logo and an empty name", { name: "", logoDataUrl: PNG }, { logo: true, name: CLINIC_PLACEHOLDER, indent: true }],
    ["a JPEG logo", { name: "Lakeside", logoDataUrl: "data:image/jpeg;base64,/9j/" }, { logo: true, name: "Lakeside", indent: true }],
    // The builder cannot draw these; the report goes out without the logo rather than not at all.
    ["a GIF logo", { name: "Lakeside", logoDataUrl: "data:image/gif;base64,R0lG" }, { logo: false, name: "Lakeside", indent: false }],
    ["a logo that is a web address", { name: "Lakeside", logoDataUrl: "https://example.org/l.png" }, { logo: false, name: "Lakeside", indent: false }],
  ];

  it.each(cases)("%s", (_name, clinic, expected) => {
    const header = obj(reportHeader(clinic, "Peripheral reaction time"));
    expect(header.margin).toEqual([0, 0, 0, 16]);
    const columns = header.columns!.map(obj);
    expect(columns).toHaveLength(expected.logo ? 2 : 1);
    if (expected.logo) expect(columns[0]).toMatchObject({ image: clinic!.logoDataUrl, fit: [90, 40] });
    const stack = columns[columns.length - 1];
    expect(stack.margin).toEqual(expected.indent ? [12, 0, 0, 0] : undefined);
    expect(stack.stack!.map(obj)).toEqual([
      { text: expected.name, style: "clinicName" },
      { text: "Peripheral reaction time", style: "title" },
    ]);
  });

  it("titles an unknown test type by its raw value", () => {
    const doc = buildReportDocument(input({}, { test_type: "contrast_rt" }));
    expect(texts(doc.content[0])).toContain("contrast_rt");
  });
});

describe("patient and session table", () => {
  it("prints the name, the stored UTC time to the minute, label and status", () => {
    const doc = buildReportDocument(input({}, { started_at: "2026-03-05T09:41:07.123+00:00", session_label: "post" }));
    const body = obj(doc.content[1]).table!.body.map((row) => row.map((c) => texts(c).join("")));
    expect(body).toEqual([
      ["Patient", "Doe, Jane", "Date (UTC)", "2026-03-05 09:41"],
      ["Chart ID", "C-17", "Session", "post"],
      ["Date of birth", "1990-06-15", "Status", "completed"],
    ]);
    expect(obj(doc.content[1]).margin).toEqual([0, 0, 0, 14]);
  });

  it("shows a dash for an empty chart id and birth date, and a lone name part alone", () => {
    const doc = buildReportDocument(input({ patient: patient({ first_name: "", external_id: "", dob: null }) }));
    const body = obj(doc.content[1]).table!.body.map((row) => row.map((c) => texts(c).join("")));
    expect(body.map((row) => row[1])).toEqual(["Doe", "—", "—"]);
  });
});

describe("statistics", () => {
  it("lists the figures in order, detected out of measured", () => {
    const doc = buildReportDocument(input({ summary: summaryOf({ nMisses: 2, nFalseAlarms: 1 }) }));
    expect(rowsOf(doc, "Results")).toEqual([
      ["Mean RT", "350 ms"],
      ["Median RT", "350 ms"],
      ["Standard deviation", "50 ms"],
      ["Detected", "2 / 2"],
      ["Misses", "2"],
      ["Anticipations (faster than 150 ms)", "0"],
      ["False alarms", "1"],
    ]);
  });

  it.each([
    ["choice RT with accuracy 0.9", "choice_rt", 0.9, "90.0 %"],
    ["choice RT without accuracy", "choice_rt", null, undefined],
    ["peripheral RT carrying an accuracy", "peripheral_rt", 0.9, undefined],
  ])("accuracy row: %s", (_name, test_type, accuracy, expected) => {
    const doc = buildReportDocument(input({ summary: summaryOf({ accuracy }) }, { test_type }));
    const row = rowsOf(doc, "Results").find((r) => r[0] === "Accuracy");
    expect(row?.[1]).toBe(expected);
  });

  it.each([
    ['{"trials":{"anticipationThresholdMs":120}}', "120"],
    ['{"trials":{"anticipationThresholdMs":null}}', "150"],
    ["{not json", "150"],
  ])("names the anticipation threshold of snapshot %s", (protocol_snapshot_json, ms) => {
    const doc = buildReportDocument(input({}, { protocol_snapshot_json }));
    expect(rowsOf(doc, "Results")[5][0]).toBe(`Anticipations (faster than ${ms} ms)`);
  });

  it("prints a dash wherever a reaction time is missing", () => {
    const empty = summarizeSession([]);
    const doc = buildReportDocument(
      input({ summary: empty, preComparison: { date: "2026-01-02", summary: empty, improvementPct: 0 } }),
    );
    expect(rowsOf(doc, "Results").slice(0, 3).map((r) => r[1])).toEqual(["—", "—", "—"]);
    expect(rowsOf(doc, "Pre/post comparison")[1]).toEqual(["Mean RT", "—", "—"]);
  });
});

describe("pre/post comparison", () => {
  const pre = summaryOf({ meanRtMs: 400, sdRtMs: 40 });

  it("is left out without a pre session", () => {
    expect(headings(buildReportDocument(input()))).not.toContain("Pre/post comparison");
  });

  it("compares the means and SDs under the pre session's date", () => {
    const doc = buildReportDocument(input({ preComparison: { date: "2026-01-02", summary: pre, improvementPct: 12.5 } }));
    expect(rowsOf(doc, "Pre/post comparison")).toEqual([
      ["", "Pre session (2026-01-02)", "This session"],
      ["Mean RT", "400 ms", "350 ms"],
      ["SD", "40 ms", "50 ms"],
    ]);
  });

  it.each([
    [-12.34, "−12.3 % (slower)", LOSS_COLOR],
    [0, "0.0 % (faster)", GAIN_COLOR],
    [12.25, "12.3 % (faster)", GAIN_COLOR],
  ])("improvement %d prints %s", (improvementPct, expected, color) => {
    const doc = buildReportDocument(input({ preComparison: { date: "2026-01-02", summary: pre, improvementPct } }));
    const at = doc.content.findIndex((c) => obj(c).text === "Pre/post comparison");
    const line = obj(doc.content[at + 2]);
    expect(line.text).toBe(`Improvement in mean reaction time since the pre session: ${expected}`);
    expect(line).toMatchObject({ bold: true, color, margin: [0, 0, 0, 14] });
  });
});

describe("sections by condition", () => {
  it("draws each chart under its heading, 460 points wide, in the given order", () => {
    const charts = [
      { title: "Reaction time by eccentricity", png: PNG },
      { title: "Reaction time per trial", png: `${PNG}A` },
    ];
    const doc = buildReportDocument(input({ images: { charts } }));
    const sections = doc.content.map(obj).filter((c) => c.unbreakable);
    expect(sections.map((c) => c.stack)).toEqual(
      charts.map((chart) => [
        { text: chart.title, style: "h2" },
        { image: chart.png, width: 460, margin: [0, 0, 0, 14] },
      ]),
    );
  });

  it("tables the eccentricities only when there is more than one", () => {
    const central = summarizeSession([trial({ stim: { xDeg: 0, yDeg: 0, eccentricityDeg: 0, side: "centre" } })]);
    expect(headings(buildReportDocument(input({ summary: central })))).not.toContain("By eccentricity");

    const at = (ecc: number, rt_ms: number | null, outcome: "hit" | "miss" = "hit") =>
      trial({ rt_ms, outcome, stim: { xDeg: ecc, yDeg: 0, eccentricityDeg: ecc, side: "right" } });
    const spread = summarizeSession([at(30, 500), at(10, 300), at(10, null, "miss"), at(20, 400.4)]);
    const doc = buildReportDocument(input({ summary: spread }));
    expect(tableAfter(doc, "By eccentricity").headerRows).toBe(1);
    expect(rowsOf(doc, "By eccentricity")).toEqual([
      ["Eccentricity", "Trials", "Detected", "Mean RT"],
      ["10°", "2", "1", "300 ms"],
      ["20°", "1", "1", "400 ms"],
      ["30°", "1", "1", "500 ms"],
    ]);
  });

  it("lists the notes with a colour for two severities, and leaves the section out when there are none", () => {
    expect(headings(buildReportDocument(input()))).not.toContain("Points to review");
    const doc = buildReportDocument(
      input({
        insights: [
          { severity: "warning", text: "Guessing." },
          { severity: "info", text: "Slower (300 ms → 340 ms)." },
          { severity: "positive", text: "All seen." },
        ],
      }),
    );
    const at = doc.content.findIndex((c) => obj(c).text === "Points to review");
    expect(obj(doc.content[at + 1])).toMatchObject({ style: "footnote", margin: [0, 0, 0, 6] });
    const items = obj(doc.content[at + 2]).ul!.map(obj);
    // The font has no arrow; the words print instead of an empty box.
    expect(items.map((i) => i.text)).toEqual(["Guessing.", "Slower (300 ms to 340 ms).", "All seen."]);
    expect(items[1].color).toBeUndefined();
    expect(new Set([items[0].color, items[2].color]).size).toBe(2);
  });

  it("ends with the method note", () => {
    const last = obj(buildReportDocument(input()).content.at(-1)!);
    expect(last).toMatchObject({ style: "footnote", margin: [0, 10, 0, 0] });
  });
});

describe("formatMs", () => {
  it.each([
    [312.5, "313 ms"],
    [299.49, "299 ms"],
    [0, "0 ms"],
    [null, "—"],
    [undefined, "—"],
  ])("%s gives %s", (value, expected) => {
    expect(formatMs(value)).toBe(expected);
  });
});
