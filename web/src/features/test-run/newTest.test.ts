import { describe, expect, it } from "vitest";
import { session } from "../../testing/fixtures";
import { builtinProtocols, type ProtocolDefinition } from "../protocols";
import {
  calibrationJson,
  changeAgainstPre,
  changeText,
  changeTone,
  defaultCalibration,
  distanceCm,
  distanceDiffers,
  distanceRangeText,
  fitMessage,
  initialDistanceText,
  isDistanceValid,
  isFinalizedRefusal,
  previousDistanceCm,
  readCalibration,
  readDefinition,
  sessionCalibration,
  sessionInput,
  shouldDiscard,
  sleptHoursFromText,
  startFitError,
} from "./newTest";

const cal60 = { screenWidthMm: 530, viewingDistanceCm: 60 };
const WIDE_ASPECT = 9 / 16;

function withCm(cm: number, status: "completed" | "aborted" | "in_progress" = "completed") {
  return session({ status, calibration_json: JSON.stringify({ screenWidthMm: 530, viewingDistanceCm: cm }) });
}

function peripheral(eccentricitiesDeg: number[]): ProtocolDefinition {
  const definition = structuredClone(builtinProtocols[0]);
  definition.layout = { kind: "peripheral", eccentricitiesDeg, sides: ["left", "right"] };
  return definition;
}

describe("previous distance", () => {
  it("comes from the newest completed session only", () => {
    expect(previousDistanceCm([withCm(70, "in_progress"), withCm(80, "aborted"), withCm(45), withCm(50)])).toBe(45);
  });

  it.each([
    ["no sessions", []],
    ["only aborted sessions", [withCm(45, "aborted")]],
    ["text that does not parse", [session({ calibration_json: "{oops" })]],
    ["a distance that is not a number", [session({ calibration_json: '{"viewingDistanceCm":"45"}' })]],
  ])("is none for %s", (_, sessions) => {
    expect(previousDistanceCm(sessions)).toBeNull();
  });
});

describe("viewing distance", () => {
  const base = { text: null, touched: false, unit: "cm" as const, previousCm: null, calibration: cal60 };

  it("starts from the previous session without the field being touched", () => {
    expect(initialDistanceText(45, cal60, "cm")).toBe("45");
    expect(distanceCm({ ...base, text: "45", previousCm: 45 })).toBe(45);
    expect(sessionCalibration(cal60, 45)).toEqual({ screenWidthMm: 530, viewingDistanceCm: 45 });
  });

  it("starts from the calibration when there is no previous distance", () => {
    expect(initialDistanceText(null, cal60, "cm")).toBe("60");
    expect(distanceCm(base)).toBe(60);
  });

  it("reads inches and sees a difference above half a centimetre", () => {
    expect(initialDistanceText(45, cal60, "in")).toBe("17.7");
    // Untouched, the exact previous distance is used, not the rounded text.
    expect(distanceDiffers(45, distanceCm({ ...base, unit: "in", text: "17.7", previousCm: 45 }))).toBe(false);
    const typed = distanceCm({ ...base, unit: "in", text: "18", touched: true, previousCm: 45 });
    expect(typed).toBeCloseTo(45.72, 10);
    expect(distanceDiffers(45, typed)).toBe(true);
    expect(distanceDiffers(45, 45.5)).toBe(false);
  });

  it.each([
    ["55,5", 55.5, true],
    ["20", 20, true],
    ["500", 500, true],
    ["abc", NaN, false],
    ["15", 15, false],
    ["600", 600, false],
    ["", NaN, false],
  ])("typed %j gives %d cm, valid %s", (text, cm, valid) => {
    const value = distanceCm({ ...base, text, touched: true });
    expect(value).toBe(cm);
    expect(isDistanceValid(value)).toBe(valid);
  });

  it("keeps the calibration distance in the session while the field is invalid", () => {
    expect(sessionCalibration(cal60, 600).viewingDistanceCm).toBe(60);
    expect(distanceDiffers(45, 600)).toBe(false);
  });

  it("states the allowed range in the chosen unit", () => {
    expect(distanceRangeText("cm")).toBe("Enter a viewing distance from 20 cm to 500 cm.");
    expect(distanceRangeText("in")).toBe("Enter a viewing distance from 7.9 in to 196.9 in.");
  });
});

describe("stored calibration", () => {
  it.each([
    [null],
    ["530"],
    [{ screenWidthMm: 530 }],
    [{ screenWidthMm: 0, viewingDistanceCm: 60 }],
  ])("falls back to the default for %j", (value) => {
    expect(readCalibration(value)).toEqual(defaultCalibration);
  });

  it("keeps a usable stored value", () => {
    expect(readCalibration({ screenWidthMm: 600, viewingDistanceCm: 70 })).toEqual({
      screenWidthMm: 600,
      viewingDistanceCm: 70,
    });
  });
});

describe("fit on the screen", () => {
  it("names the stimuli that fall off the screen and the distance; seating closer clears it", () => {
    const definition = peripheral([10, 40]);
    const message = fitMessage(definition, cal60, WIDE_ASPECT, "cm");
    expect(message).toContain("At 60 cm,");
    expect(message).toContain("stimuli at 40° fall off");
    expect(message).not.toContain("10°");
    expect(fitMessage(definition, { ...cal60, viewingDistanceCm: 30 }, WIDE_ASPECT, "cm")).toBeNull();
  });

  it("lists six locations and marks the rest; the start check lists four", () => {
    const definition = peripheral([40, 41, 42, 43, 44, 45, 46]);
    expect(fitMessage(definition, cal60, WIDE_ASPECT, "cm")).toContain("40°, 41°, 42°, 43°, 44°, 45°, …");
    expect(startFitError(definition, cal60, WIDE_ASPECT)).toContain("40°, 41°, 42°, 43°, …");
    expect(startFitError(peripheral([10]), cal60, WIDE_ASPECT)).toBeNull();
  });

  it("refuses stimuli that would touch the fixation mark, at the innermost ring", () => {
    const definition = peripheral([10, 1.5]);
    expect(fitMessage(definition, cal60, WIDE_ASPECT, "cm")).toContain("Stimuli at 1.5° with a size of 2°");
    expect(fitMessage(peripheral([1.6]), cal60, WIDE_ASPECT, "cm")).toBeNull();
    expect(fitMessage(builtinProtocols[1], cal60, WIDE_ASPECT, "cm")).toBeNull();
  });

  it("shows the first problem of a definition that does not parse", () => {
    expect(readDefinition("{oops").error).toMatch(/JSON/);
    const broken = JSON.stringify({ ...builtinProtocols[1], trials: { ...builtinProtocols[1].trials, count: 0 } });
    expect(readDefinition(broken).error).toMatch(/^trials\.count: /);
    expect(readDefinition(JSON.stringify(builtinProtocols[1])).definition?.name).toBe("Standard Central RT");
  });
});

describe("stored texts", () => {
  const definition = builtinProtocols[1];
  const input = sessionInput({
    patientId: "p1",
    protocolId: "pr1",
    paramsJson: '{"kept":"verbatim"}',
    definition,
    label: "post",
    seed: 12345,
    // Key order of what is passed in must not leak into the stored texts.
    calibration: { viewingDistanceCm: 45, screenWidthMm: 530 },
    environment: { platform: "Linux x86_64", screenPx: [1920, 1080], dpr: 1.25 } as never,
    readiness: { notes: "new glasses", fatigue: 3, sleptHours: 5.5 } as never,
  });

  it("sends the session input with its keys in order", () => {
    expect(Object.keys(input)).toEqual([
      "patient_id",
      "protocol_id",
      "protocol_snapshot_json",
      "test_type",
      "session_label",
      "rng_seed",
      "calibration_json",
      "environment_json",
      "readiness_json",
    ]);
    expect(input.protocol_snapshot_json).toBe('{"kept":"verbatim"}');
    expect(input.test_type).toBe("central_rt");
  });

  it("writes the three JSON texts key by key", () => {
    expect(input.calibration_json).toBe('{"screenWidthMm":530,"viewingDistanceCm":45}');
    expect(input.environment_json).toBe('{"dpr":1.25,"screenPx":[1920,1080],"platform":"Linux x86_64"}');
    expect(input.readiness_json).toBe('{"sleptHours":5.5,"fatigue":3,"notes":"new glasses"}');
    expect(calibrationJson(defaultCalibration)).toBe('{"screenWidthMm":530,"viewingDistanceCm":60}');
  });

  it.each([
    ["", null],
    ["  ", null],
    ["7.5", 7.5],
    ["20", 20],
  ])("hours slept %j are stored as %j", (text, hours) => {
    expect(sleptHoursFromText(text)).toBe(hours);
  });
});

describe("ending a test", () => {
  it("discards only an aborted test without measured trials", () => {
    expect(shouldDiscard(true, 0)).toBe(true);
    expect(shouldDiscard(true, 1)).toBe(false);
    expect(shouldDiscard(false, 0)).toBe(false);
  });

  it("recognises the store's refusal of a session already closed", () => {
    const id = "0f8fad5b-d9cb-469f-a165-70867728950e";
    expect(isFinalizedRefusal(`session ${id} was not found or is already finalized`)).toBe(true);
    expect(isFinalizedRefusal("database error: disk I/O error")).toBe(false);
  });
});

describe("change against the pre-treatment session", () => {
  const pre = (meanRtMs: unknown) => session({ summary_json: JSON.stringify({ meanRtMs }) });
  const post = { session_label: "post" };

  it.each([
    ["faster", 450, 10, "▲ 10.0%", "good"],
    ["as fast", 500, 0, "▲ 0.0%", "good"],
    ["slower", 550, -10, "▼ 10.0%", "bad"],
  ])("is the improvement: %s than before", (_, meanRtMs, change, text, tone) => {
    const found = changeAgainstPre(post, { meanRtMs }, pre(500));
    expect(found).toBe(change);
    expect(changeText(found!)).toBe(text);
    expect(changeTone(found!)).toBe(tone);
  });

  it.each([
    ["a pre session", { session_label: "pre" }, { meanRtMs: 450 }, pre(500)],
    ["no pre session found", post, { meanRtMs: 450 }, null],
    ["a pre summary that does not parse", post, { meanRtMs: 450 }, session({ summary_json: "{" })],
    ["a pre mean that is null", post, { meanRtMs: 450 }, pre(null)],
    ["no mean in this session", post, { meanRtMs: null }, pre(500)],
  ])("is none for %s", (_, current, summary, preSession) => {
    expect(changeAgainstPre(current, summary, preSession)).toBeNull();
  });
});
