import { describe, expect, it } from "vitest";
import { formatLength } from "../../domain/units";
import {
  candidateCalibration,
  clinicToStore,
  defaultFields,
  estimateScreenWidthMm,
  expectedBarLengthMm,
  fieldsFromSettings,
  isDistanceValid,
  isWidthValid,
  screenWidthInUse,
  verificationBarCssPx,
  withDistanceText,
  withMeasuredWidth,
  withUnit,
  withWidthText,
  type StoredWizardSettings,
} from "./wizard";

const shown = (f: { widthText: string; distanceText: string; unit: string }) => [f.widthText, f.distanceText, f.unit];

describe("starting values", () => {
  const stored = (s: Partial<StoredWizardSettings>): StoredWizardSettings => ({
    calibration: null,
    clinic: null,
    unit: null,
    ...s,
  });
  it.each<[string, StoredWizardSettings, string[]]>([
    ["nothing stored", stored({}), ["53", "60", "cm"]],
    ["inches stored, no calibration", stored({ unit: "in" }), ["20.9", "23.6", "in"]],
    ["531 mm at 60 cm in metres", stored({ unit: "m", calibration: { screenWidthMm: 531, viewingDistanceCm: 60 } }), ["0.53", "0.6", "m"]],
    ["an unknown unit reads as cm", stored({ unit: "mm" }), ["53", "60", "cm"]],
    ["a calibration of another shape", stored({ calibration: 7 }), ["53", "60", "cm"]],
    ["half a calibration counts as none", stored({ calibration: { screenWidthMm: 400 } }), ["53", "60", "cm"]],
  ])("%s", (_, settings, expected) => {
    expect(shown(fieldsFromSettings(settings))).toEqual(expected);
  });

  it("holds the stored values exactly, not their rounded texts", () => {
    const f = fieldsFromSettings(stored({ unit: "m", calibration: { screenWidthMm: 531, viewingDistanceCm: 60 } }));
    expect(candidateCalibration(f)).toEqual({ screenWidthMm: 531, viewingDistanceCm: 60 });
    expect(f.clinicName).toBe("");
    expect(fieldsFromSettings(stored({ clinic: { name: "Eastside Eyes", logoDataUrl: null } })).clinicName).toBe(
      "Eastside Eyes",
    );
  });

  it("reads a stored width too large for a number as no exact width, like any damaged calibration", () => {
    const calibration = JSON.parse('{"screenWidthMm":1e999,"viewingDistanceCm":60}');
    const f = fieldsFromSettings(stored({ calibration }));
    expect([f.exactWidthMm, f.exactDistanceCm]).toEqual([null, null]);
    expect(shown(f)).toEqual(["53", "60", "cm"]);
    expect(isWidthValid(screenWidthInUse(f))).toBe(true);
  });

  it("shows 53 and 60 in centimetres before anything is read, and 530 mm is a valid width", () => {
    const f = defaultFields();
    expect(shown(f)).toEqual(["53", "60", "cm"]);
    expect(isWidthValid(screenWidthInUse(f))).toBe(true);
  });
});

describe("editing the fields", () => {
  it("typing after taking the ruler's estimate replaces the estimate", () => {
    const measured = withMeasuredWidth(defaultFields(), 428);
    expect([measured.widthText, screenWidthInUse(measured)]).toEqual(["42.8", 428]);
    expect(screenWidthInUse(withWidthText(measured, "50"))).toBe(500);
  });

  it("a unit change rewrites the fields; once typed, the rounded text is what counts", () => {
    const typed = withUnit(withWidthText(defaultFields(), "53.3"), "in");
    expect(typed.widthText).toBe("21");
    expect(screenWidthInUse(typed)).toBeCloseTo(533.4, 9);
    // An exact value survives any number of unit changes.
    const exact = withUnit(withUnit(withMeasuredWidth(defaultFields(), 533), "in"), "cm");
    expect([exact.widthText, screenWidthInUse(exact)]).toEqual(["53.3", 533]);
  });

  it("a unit change leaves a field it cannot read as it is", () => {
    const f = withUnit(withDistanceText(defaultFields(), "60,5,1"), "m");
    expect([f.widthText, f.distanceText]).toEqual(["0.53", "60,5,1"]);
  });

  it.each<[string, string, string, boolean, boolean]>([
    ["53", "60", "cm", true, true],
    ["14", "60", "cm", false, true],
    ["510", "60", "cm", false, true],
    ["53", "19.9", "cm", true, false],
    ["53", "500", "cm", true, true],
    ["53", "500.1", "cm", true, false],
    ["53,5", "60,0", "cm", true, true],
    ["-53", "60", "cm", false, true],
    ["", "", "cm", false, false],
    ["0.15", "0.2", "m", true, true],
  ])("width %s, distance %s (%s): width valid %s, distance valid %s", (w, d, unit, wOk, dOk) => {
    const f = withDistanceText(withWidthText({ ...defaultFields(), unit: unit as "cm" | "m" }, w), d);
    const c = candidateCalibration(f);
    expect([isWidthValid(c.screenWidthMm), isDistanceValid(c.viewingDistanceCm)]).toEqual([wOk, dOk]);
  });
});

describe("card ruler and verification bar", () => {
  it.each([
    [1500, 300, 1, 428],
    [1500, 600, 1, 214],
    [1500, 300, 2, 428],
    [1366, 323, 1.25, 362],
  ])("a %i px screen and a %i px box (ratio %s) estimate %i mm", (screen, box, dpr, mm) => {
    expect(estimateScreenWidthMm(screen, box, dpr)).toBe(mm);
  });

  it("expects 52.4 mm at 60 cm", () => {
    expect(expectedBarLengthMm(60)).toBeCloseTo(52.4, 1);
    expect(formatLength(expectedBarLengthMm(60), "cm")).toBe("5.2 cm");
  });

  it.each([1, 1.5, 2])("draws the bar at its expected physical length at pixel ratio %s", (dpr) => {
    const calibration = { screenWidthMm: 530, viewingDistanceCm: 60 };
    const screenCss = 1920 / dpr;
    const mmPerCssPx = calibration.screenWidthMm / screenCss;
    expect(verificationBarCssPx(calibration, screenCss, dpr) * mmPerCssPx).toBeCloseTo(expectedBarLengthMm(60), 9);
  });
});

describe("clinic written with the calibration", () => {
  it.each<[string, unknown, unknown]>([
    ["  Eastside Eyes ", null, { name: "Eastside Eyes", logoDataUrl: null }],
    ["New name", { name: "Old", logoDataUrl: "data:image/png;base64,AA==" }, { name: "New name", logoDataUrl: "data:image/png;base64,AA==" }],
    ["   ", { name: "Old", logoDataUrl: null }, null],
    ["", null, null],
  ])("name %j over %j", (name, storedClinic, expected) => {
    expect(clinicToStore(name, storedClinic)).toEqual(expected);
  });
});
