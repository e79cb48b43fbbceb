import { describe, expect, it } from "vitest";
import { parseSettingText, settingReaders, type SettingKey } from "./settings";

// What each stored text reads as, on every screen: the page tests show the same through the screens.
describe("one reader per stored setting", () => {
  const LOGO = "data:image/png;base64,AA==";
  it.each<[SettingKey, string | null, unknown]>([
    ["calibration", '{"screenWidthMm":530,"viewingDistanceCm":60}', { screenWidthMm: 530, viewingDistanceCm: 60 }],
    ["calibration", '{"screenWidthMm":530,"viewingDistanceCm":-60}', null],
    ["calibration", null, null],
    ["clinic", `{"name":"Eye Care","logoDataUrl":"${LOGO}"}`, { name: "Eye Care", logoDataUrl: LOGO }],
    ["clinic", '{"name":"Eye Care","logoDataUrl":""}', { name: "Eye Care", logoDataUrl: null }],
    ["clinic", '{"logoDataUrl":5}', { name: "", logoDataUrl: null }],
    ["clinic", '"Eye Care"', null],
    ["clinic", null, null],
    ["theme", '"light"', "light"],
    ["theme", '"Dark"', null],
    ["theme", null, null],
    ["unit", '"m"', "m"],
    ["unit", "in", "cm"],
    ["unit", null, "cm"],
  ])("%s stored as %s reads as %j", (key, text, expected) => {
    expect(settingReaders[key](parseSettingText(text))).toEqual(expected);
  });
});
