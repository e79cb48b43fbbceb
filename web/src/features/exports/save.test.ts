import { afterEach, describe, expect, it } from "vitest";
import { patient, session, trial } from "../../testing/fixtures";
import { type FakeBridge, installFakeBridge, refuse } from "../../testing/fakeBridge";
import { summarizeSession } from "../../domain/summary";
import { buildReportDocument } from "./report";
import { savePdf, saveTextFile } from "./save";

let bridge: FakeBridge | null = null;
afterEach(() => bridge?.uninstall());

function withDialogAnswer(answer: string | null, write: (args: { path: string; contents: number[] }) => null = () => null) {
  bridge = installFakeBridge({
    "plugin:dialog|save": () => answer,
    save_binary_file: write,
  });
  return bridge;
}

const report = () =>
  buildReportDocument({
    session: { ...session(), trials: [trial()] },
    patient: patient({ last_name: "Müller" }),
    summary: summarizeSession([trial({ rt_ms: 312 })]),
    clinic: null,
    images: { charts: [] },
    preComparison: null,
    insights: [{ severity: "warning", text: "Check fixation." }],
  });

const latin1 = (bytes: number[]) => String.fromCharCode(...bytes);

describe("saveTextFile", () => {
  it("offers the name and one filter, and writes UTF-8 without a byte-order mark", async () => {
    const fake = withDialogAnswer("/home/clinic/out.csv");
    expect(await saveTextFile("participant\nMüller\n", "corvanta_x.csv")).toBe("/home/clinic/out.csv");
    expect(fake.callsOf("plugin:dialog|save")).toEqual([
      { options: { defaultPath: "corvanta_x.csv", filters: [{ name: "CSV file", extensions: ["csv"] }] } },
    ]);
    const [{ path, contents }] = fake.callsOf("save_binary_file") as { path: string; contents: number[] }[];
    expect(path).toBe("/home/clinic/out.csv");
    expect(contents.slice(0, 3)).not.toEqual([0xef, 0xbb, 0xbf]);
    expect(new TextDecoder().decode(new Uint8Array(contents))).toBe("participant\nMüller\n");
    expect(contents).toContain(0xc3); // ü as two bytes
  });

  it("names the filter after another extension", async () => {
    const fake = withDialogAnswer(null);
    await saveTextFile("x", "notes.txt", "txt");
    expect(fake.callsOf("plugin:dialog|save")[0]).toMatchObject({ options: { filters: [{ name: "TXT file", extensions: ["txt"] }] } });
  });
});

describe("savePdf", () => {
  it("builds the report with Roboto embedded and hands its bytes to the command", async () => {
    const fake = withDialogAnswer("/home/clinic/report.pdf");
    expect(await savePdf(report(), "corvanta_x.pdf")).toBe("/home/clinic/report.pdf");
    expect(fake.callsOf("plugin:dialog|save")[0]).toEqual({
      options: { defaultPath: "corvanta_x.pdf", filters: [{ name: "PDF document", extensions: ["pdf"] }] },
    });
    const [{ contents }] = fake.callsOf("save_binary_file") as { contents: number[] }[];
    expect(contents.every((b) => Number.isInteger(b) && b >= 0 && b <= 255)).toBe(true);
    const pdf = latin1(contents);
    expect(pdf.startsWith("%PDF-")).toBe(true);
    // Regular for the text, Medium for bold headings: both embedded as subsets.
    expect(pdf).toMatch(/\/FontName \/[A-Z]{6}\+Roboto-Regular/);
    expect(pdf).toMatch(/\/FontName \/[A-Z]{6}\+Roboto-Medium/);
  });
});

describe("a save that does not happen", () => {
  it.each([
    ["PDF", () => savePdf(report(), "r.pdf")],
    ["text", () => saveTextFile("a\n", "a.csv")],
  ])("a cancelled dialog writes nothing and is not an error (%s)", async (_kind, save) => {
    const fake = withDialogAnswer(null);
    await expect(save()).resolves.toBeNull();
    expect(fake.callsOf("save_binary_file")).toEqual([]);
  });

  it.each([
    ["PDF", () => savePdf(report(), "r.pdf")],
    ["text", () => saveTextFile("a\n", "a.csv")],
  ])("a refused write rejects with the command's words (%s)", async (_kind, save) => {
    withDialogAnswer("/full/disk.csv", () => refuse("io error: No space left on device (os error 28)"));
    await expect(save()).rejects.toThrow("io error: No space left on device (os error 28)");
  });

  it("a report the builder cannot make rejects before anything is written", async () => {
    const fake = withDialogAnswer("/home/clinic/report.pdf");
    const broken = report();
    broken.content.push({ image: "data:image/png;base64,bm90IGEgcGljdHVyZQ==", width: 100 });
    await expect(savePdf(broken, "r.pdf")).rejects.toThrow();
    expect(fake.callsOf("save_binary_file")).toEqual([]);
  });
});
