import { describe, expect, it } from "vitest";
import { foldForSearch } from "./names";

describe("search folding", () => {
  it.each([
    ["Ørsted", "orsted"],
    ["ÆØÅ æøå", "aeoa aeoa"],
    ["Straße ẞ", "strasse ss"],
    ["Œuvre Þór ð Đ", "oeuvre thor d d"],
    ["Łódź", "lodz"],
    ["İstanbul Işık", "istanbul isik"],
    ["Ħal Ŧ ŋ", "hal t n"],
    ["ﬁne", "fine"],
    ["Çağrı Dvořák", "cagri dvorak"],
    ["O'Brien-Smith 12", "o'brien-smith 12"],
  ])("folds %j to %j", (text, folded) => {
    expect(foldForSearch(text)).toBe(folded);
  });
});
