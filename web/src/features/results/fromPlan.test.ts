import { describe, expect, it } from "vitest";
import { patient, session } from "../../testing/fixtures";
import { buildExtendedCsv } from "../exports";
import { builtinProtocols } from "../protocols";
import { buildTrialPlan, stimulusLocations, toTrialRecords, type TrialResult } from "../test-run";
import { summarizeSession } from "../../domain/summary";

// Trials written by the engine's record conversion must read back into the summary and the
// export exactly as planned.
describe("summary of records built from a real plan", () => {
  const grid = builtinProtocols.find((d) => d.layout.kind === "grid")!;
  const plan = buildTrialPlan(grid, 12345);
  const results: TrialResult[] = plan.map((planned) => ({
    planned,
    onsetTs: 1000 + planned.index,
    responseKey: planned.isCatch ? null : "Space",
    rtMs: planned.isCatch ? null : 300 + planned.index,
    outcome: planned.isCatch ? "correct" : "hit",
    frameDrops: 0,
    prematurePresses: planned.index === 0 ? 0 : planned.index % 10 === 0 ? 1 : 0,
  }));
  const records = toTrialRecords(results, "s1");
  const summary = summarizeSession(records);
  const measured = plan.filter((p) => !p.isPractice && !p.isCatch);

  it("counts every measured trial once in its eccentricity group and its side group", () => {
    expect(summary.nMeasured).toBe(measured.length);
    const eccentricities = [...new Set(stimulusLocations(grid).map((l) => l.eccentricityDeg))].sort((a, b) => a - b);
    expect(summary.byEccentricity.map((g) => g.eccentricityDeg)).toEqual(eccentricities);
    expect(summary.byEccentricity.reduce((n, g) => n + g.n, 0)).toBe(measured.length);
    expect(summary.bySide.reduce((n, g) => n + g.n, 0)).toBe(measured.length);
    expect(new Set(summary.bySide.map((g) => g.side))).toEqual(new Set(["left", "right", "centre"]));
  });

  it("counts premature presses of the stored trials only", () => {
    const stored = results.filter((r) => !r.planned.isPractice);
    expect(summary.nFalseAlarms).toBe(stored.reduce((n, r) => n + r.prematurePresses, 0));
  });

  it("exports one extended line per stored trial", () => {
    const csv = buildExtendedCsv({ ...session(), trials: records }, patient());
    expect(csv.split("\n")).toHaveLength(records.length + 2);
  });
});
