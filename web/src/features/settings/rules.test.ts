import { describe, expect, it } from "vitest";
import {
  backupFileName,
  calibrationRows,
  isEraseConfirmed,
  logoTooLargeText,
  MAX_LOGO_BYTES,
} from "./rules";
import { readUnit } from "../../domain/units";

describe("the logo limit", () => {
  it("takes 307200 bytes and refuses one more, naming the limit", () => {
    expect(MAX_LOGO_BYTES).toBe(307200);
    expect(logoTooLargeText(0)).toBeNull();
    expect(logoTooLargeText(307200)).toBeNull();
    expect(logoTooLargeText(307201)).toBe("That image is 301 KB. Please choose a logo of at most 300 KB.");
  });
});

describe("the erase phrase", () => {
  it.each([
    ["ERASE", true],
    ["erase", false],
    ["Erase", false],
    ["ERASE ", false],
    [" ERASE", false],
    ["ERASED", false],
    ["", false],
  ])("%j confirms: %s", (typed, confirmed) => {
    expect(isEraseConfirmed(typed)).toBe(confirmed);
  });
});

describe("the backup's suggested name", () => {
  it("carries today's date in UTC", () => {
    expect(backupFileName(new Date("2026-03-14T23:30:00-05:00"))).toBe("corvanta-backup-2026-03-15.db");
    expect(backupFileName(new Date("2026-01-02T00:00:00Z"))).toBe("corvanta-backup-2026-01-02.db");
  });
});

describe("the calibration shown", () => {
  const calibration = { screenWidthMm: 530, viewingDistanceCm: 60 };
  it.each([
    ["in", { screenWidth: "20.9 in", viewingDistance: "23.6 in", usableField: "±23.8°" }],
    [null, { screenWidth: "53 cm", viewingDistance: "60 cm", usableField: "±23.8°" }],
  ])("with the unit %j", (unit, rows) => {
    expect(calibrationRows(calibration, readUnit(unit))).toEqual(rows);
  });
});
