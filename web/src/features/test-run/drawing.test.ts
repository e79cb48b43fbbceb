import { describe, expect, it } from "vitest";
import { calibration, entry, fakeContext, STIMULUS_COLOR, testDefinition } from "../../testing/engineHarness";
import { degToPx, polarToScreen, stimulusSizePx } from "../geometry";
import type { ProtocolDefinition } from "../protocols";
import { createTestPainter } from "./drawing";

const centre = { x: 960, y: 540 };
const display = { screenWidthPx: 1920 };

function painter(definition: ProtocolDefinition) {
  const ctx = fakeContext();
  return { ctx, paint: createTestPainter({ width: 1920, height: 1080, getContext: () => ctx }, definition, calibration) };
}

describe("drawing", () => {
  it("draws a cross of the fixation size with a line width of at least 2 pixels", () => {
    const fixation = (sizeDeg: number) => ({ display: { fixation: { sizeDeg, color: "#00FF00" } } });
    const { ctx, paint } = painter(testDefinition(fixation(0.2)));
    paint.drawBackgroundAndMark();
    const s = stimulusSizePx(0.2, 0, calibration, display);
    expect(ctx.ops[0]).toMatchObject({ op: "fillRect", args: [0, 0, 1920, 1080], fillStyle: "#000000" });
    expect(ctx.ops.filter((op) => op.op === "moveTo" || op.op === "lineTo").map((op) => op.args)).toEqual([
      [centre.x - s / 2, centre.y],
      [centre.x + s / 2, centre.y],
      [centre.x, centre.y - s / 2],
      [centre.x, centre.y + s / 2],
    ]);
    expect(ctx.ops.find((op) => op.op === "stroke")).toMatchObject({ strokeStyle: "#00FF00", lineWidth: 2 });

    const big = painter(testDefinition(fixation(4)));
    big.paint.drawBackgroundAndMark();
    const wide = big.ctx.ops.find((op) => op.op === "stroke")!;
    expect(wide.lineWidth).toBeCloseTo(stimulusSizePx(4, 0, calibration, display) / 10, 9);
    expect(wide.lineWidth).toBeGreaterThan(2);
  });

  it("draws a disc fixation as a filled circle of the fixation size", () => {
    const { ctx, paint } = painter(testDefinition({ display: { fixation: { shape: "disc", sizeDeg: 1 } } }));
    paint.drawBackgroundAndMark();
    const arc = ctx.ops.find((op) => op.op === "arc")!;
    expect(arc.args.slice(0, 3)).toEqual([centre.x, centre.y, stimulusSizePx(1, 0, calibration, display) / 2]);
  });

  it("places a peripheral stimulus by its degrees and sizes it for its eccentricity", () => {
    const { ctx, paint } = painter(testDefinition());
    paint.drawTrialFrame(entry(0));
    const arc = ctx.ops.find((op) => op.op === "arc" && op.args[0] !== centre.x)!;
    expect(arc.args.slice(0, 3)).toEqual([
      centre.x + degToPx(-10, calibration, display),
      centre.y,
      stimulusSizePx(2, 10, calibration, display) / 2,
    ]);
  });

  it("places a grid stimulus by its direction and draws a square as a filled square", () => {
    const stim = { xDeg: 0, yDeg: -20, eccentricityDeg: 20, angleDeg: 90, side: "centre" as const };
    const { ctx, paint } = painter(testDefinition({ stimulus: { shape: "square", sizeDeg: 3 } }));
    paint.drawTrialFrame(entry(0, { stim }));
    const square = ctx.ops.find((op) => op.op === "fillRect" && op.fillStyle === STIMULUS_COLOR)!;
    const offset = polarToScreen(20, 90, calibration, display);
    const t = stimulusSizePx(3, 20, calibration, display);
    expect(square.args).toEqual([centre.x + offset.xPx - t / 2, centre.y + offset.yPx - t / 2, t, t]);
  });
});
