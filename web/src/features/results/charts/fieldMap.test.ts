import { describe, expect, it } from "vitest";
import { trial } from "../../../testing/fixtures";
import { detectionStep, fieldCells, fieldGeometry, rtStepper, type FieldCell } from "./fieldMap";

const cell = (fields: Partial<FieldCell>): FieldCell => ({
  eccentricityDeg: 10,
  angleDeg: 0,
  n: 3,
  hits: 3,
  rtSum: 0,
  rtN: 0,
  meanRt: null,
  ...fields,
});

describe("grid cells", () => {
  it("groups non-catch trials by location; only hit-class answers give an RT", () => {
    const cells = fieldCells([
      trial({ rt_ms: 300, stim: { eccentricityDeg: 10, angleDeg: 45 } }),
      trial({ outcome: "correct", rt_ms: 400, stim: { eccentricityDeg: 10.0, angleDeg: 45 } }),
      trial({ outcome: "wrong_key", rt_ms: 999, stim: { eccentricityDeg: 10, angleDeg: 45 } }),
      trial({ outcome: "miss", rt_ms: null, stim: { eccentricityDeg: 20, angleDeg: 90 } }),
      trial({ is_catch: true, stim: { eccentricityDeg: 20, angleDeg: 90 } }),
      trial({ stim: { eccentricityDeg: 30, side: "left" } }),
      trial({ stim_json: "{broken" }),
    ]);
    expect(cells).toEqual([
      { eccentricityDeg: 10, angleDeg: 45, n: 3, hits: 2, rtSum: 700, rtN: 2, meanRt: 350 },
      { eccentricityDeg: 20, angleDeg: 90, n: 1, hits: 0, rtSum: 0, rtN: 0, meanRt: null },
    ]);
  });

  it("has none for a peripheral session, whose locations carry no direction", () => {
    expect(fieldCells([trial({ stim: { eccentricityDeg: 10, side: "right" } })])).toEqual([]);
  });
});

describe("detection colours", () => {
  it.each([
    [3, 3, 1],
    [999, 1000, 1],
    [998, 1000, 2],
    [67, 100, 2],
    [2, 3, 3],
    [34, 100, 3],
    [33, 100, 4],
    [1, 3, 4],
    [0, 3, 5],
  ])("%i of %i seen is step %i", (hits, n, step) => {
    expect(detectionStep({ hits, n })).toBe(step);
  });
});

describe("reaction-time colours", () => {
  it("places each mean in quarters of the range between the fastest and the slowest cell", () => {
    const cells = [300, 324, 325, 349, 350, 374, 375, 400].map((meanRt) => cell({ meanRt }));
    const step = rtStepper(cells);
    expect(cells.map(step)).toEqual([1, 1, 2, 2, 3, 3, 5, 5]);
  });

  it("gives a cell without a mean step 5 and equal means step 1", () => {
    const cells = [cell({ meanRt: 410 }), cell({ meanRt: 410 }), cell({ meanRt: null, hits: 0 })];
    const step = rtStepper(cells);
    expect(cells.map(step)).toEqual([1, 1, 5]);
  });
});

describe("map geometry", () => {
  it("puts the largest eccentricity 36 px inside the edge, 0° to the right and 90° up", () => {
    const cells = [cell({ eccentricityDeg: 20, angleDeg: 0 }), cell({ eccentricityDeg: 10, angleDeg: 90 })];
    const g = fieldGeometry(cells, 420);
    expect(g.rings).toEqual([
      { eccentricityDeg: 10, radius: 87 },
      { eccentricityDeg: 20, radius: 174 },
    ]);
    expect(g.place(cells[0])).toEqual({ x: 384, y: 210 });
    const up = g.place(cells[1]);
    expect(up.x).toBeCloseTo(210);
    expect(up.y).toBeCloseTo(123);
  });
});
