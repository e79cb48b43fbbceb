import type { StimulusLocation } from "../../lib/records";
import { degToPx, polarToScreen, stimulusSizePx, type CalibrationValue, type DisplayGeometry } from "../geometry";
import type { ProtocolDefinition } from "../protocols";
import type { TrialPlanEntry } from "./planner";

/** The part of a 2D context the engine draws with. */
export type DrawingContext = Pick<
  CanvasRenderingContext2D,
  "fillStyle" | "strokeStyle" | "lineWidth" | "fillRect" | "beginPath" | "moveTo" | "lineTo" | "stroke" | "arc" | "fill"
>;

export interface EngineCanvas {
  width: number;
  height: number;
  getContext(contextId: "2d"): DrawingContext | null;
}

/** Paints whole frames of a test: every frame starts from the background. */
export interface TestPainter {
  /** Background and fixation mark. */
  drawBackgroundAndMark(): void;
  /** Background, mark and, unless the entry is a catch trial, its stimulus. */
  drawTrialFrame(entry: TrialPlanEntry): void;
}

export function createTestPainter(
  canvas: EngineCanvas,
  definition: ProtocolDefinition,
  calibration: CalibrationValue,
): TestPainter {
  const context = canvas.getContext("2d");
  if (!context) throw new Error("The test cannot run: this display offers no 2D drawing surface.");
  const ctx: DrawingContext = context;
  const { display: look, stimulus } = definition;

  // Read the size on every frame: the test screen may resize the canvas.
  const geometry = (): DisplayGeometry => ({ screenWidthPx: canvas.width });

  function fillDisc(x: number, y: number, diameter: number, color: string): void {
    ctx.fillStyle = color;
    ctx.beginPath();
    ctx.arc(x, y, diameter / 2, 0, 2 * Math.PI);
    ctx.fill();
  }

  function drawBackgroundAndMark(): void {
    ctx.fillStyle = look.backgroundColor;
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    const fixation = look.fixation;
    const cx = canvas.width / 2;
    const cy = canvas.height / 2;
    const s = stimulusSizePx(fixation.sizeDeg, 0, calibration, geometry());
    if (fixation.shape === "cross") {
      ctx.strokeStyle = fixation.color;
      ctx.lineWidth = Math.max(2, s / 10);
      ctx.beginPath();
      ctx.moveTo(cx - s / 2, cy);
      ctx.lineTo(cx + s / 2, cy);
      ctx.moveTo(cx, cy - s / 2);
      ctx.lineTo(cx, cy + s / 2);
      ctx.stroke();
    } else {
      fillDisc(cx, cy, s, fixation.color);
    }
  }

  function drawStimulus(location: StimulusLocation): void {
    const display = geometry();
    const offset =
      location.angleDeg !== undefined
        ? polarToScreen(location.eccentricityDeg, location.angleDeg, calibration, display)
        : { xPx: degToPx(location.xDeg, calibration, display), yPx: degToPx(location.yDeg, calibration, display) };
    const x = canvas.width / 2 + offset.xPx;
    const y = canvas.height / 2 + offset.yPx;
    const t = stimulusSizePx(stimulus.sizeDeg, location.eccentricityDeg, calibration, display);
    if (stimulus.shape === "disc") {
      fillDisc(x, y, t, stimulus.color);
    } else {
      ctx.fillStyle = stimulus.color;
      ctx.fillRect(x - t / 2, y - t / 2, t, t);
    }
  }

  return {
    drawBackgroundAndMark,
    drawTrialFrame(entry) {
      drawBackgroundAndMark();
      if (!entry.isCatch && entry.stim) drawStimulus(entry.stim);
    },
  };
}
