import { describe, expect, it } from "vitest";
import { isoDate, monthGrid, parseIsoDate, placePopover, stepMonth } from "./dates";

describe("isoDate and parseIsoDate", () => {
  it("pads month and day", () => {
    expect(isoDate(1985, 0, 4)).toBe("1985-01-04");
    expect(isoDate(2024, 11, 31)).toBe("2024-12-31");
  });

  it.each([
    ["1985-01-04", { year: 1985, month: 1, day: 4 }],
    ["2000-13-45", { year: 2000, month: 13, day: 45 }],
    ["1985-1-4", null],
    ["1985-01-04T00:00", null],
    [" 1985-01-04", null],
    ["", null],
    [null, null],
    [undefined, null],
  ])("%j reads as %j", (text, expected) => {
    expect(parseIsoDate(text)).toEqual(expected);
  });
});

describe("stepMonth", () => {
  it.each([
    [{ year: 2024, month: 0 }, -1, { year: 2023, month: 11 }],
    [{ year: 2024, month: 11 }, 1, { year: 2025, month: 0 }],
    [{ year: 2024, month: 5 }, 1, { year: 2024, month: 6 }],
    [{ year: 2024, month: 5 }, -18, { year: 2022, month: 11 }],
    [{ year: 2024, month: 12 }, 0, { year: 2025, month: 0 }],
    [{ year: 2024, month: -1 }, 0, { year: 2023, month: 11 }],
  ])("%j stepped by %i is %j", (from, step, expected) => {
    expect(stepMonth(from, step)).toEqual(expected);
  });
});

describe("monthGrid", () => {
  const texts = (cells: ReturnType<typeof monthGrid>) => cells.map((c) => isoDate(c.year, c.month, c.day));

  it("always has 42 cells", () => {
    for (let year = 1999; year <= 2001; year++)
      for (let month = 0; month < 12; month++) expect(monthGrid({ year, month })).toHaveLength(42);
  });

  it("has no lead when the 1st is a Monday", () => {
    const cells = monthGrid({ year: 2024, month: 0 }); // 1 January 2024 is a Monday
    expect(texts(cells)[0]).toBe("2024-01-01");
    expect(cells[0].muted).toBe(false);
  });

  it("leads with the end of December of the previous year and ends in the next month", () => {
    const cells = monthGrid({ year: 1985, month: 0 }); // 1 January 1985 is a Tuesday
    expect(texts(cells).slice(0, 2)).toEqual(["1984-12-31", "1985-01-01"]);
    expect(cells[0].muted).toBe(true);
    expect(texts(cells).at(-1)).toBe("1985-02-10");
    expect(cells.filter((c) => !c.muted)).toHaveLength(31);
  });

  it("runs December into January of the next year", () => {
    const cells = monthGrid({ year: 2023, month: 11 }); // 1 December 2023 is a Friday
    expect(texts(cells).slice(0, 5)).toEqual(["2023-11-27", "2023-11-28", "2023-11-29", "2023-11-30", "2023-12-01"]);
    expect(texts(cells).at(-1)).toBe("2024-01-07");
  });

  it("knows leap years", () => {
    const feb = (year: number) => monthGrid({ year, month: 1 }).filter((c) => !c.muted).length;
    expect([feb(2024), feb(2023), feb(1900), feb(2000)]).toEqual([29, 28, 28, 29]);
  });

  it("counts a Sunday 1st as six leading days", () => {
    const cells = monthGrid({ year: 2023, month: 9 }); // 1 October 2023 is a Sunday
    expect(cells.slice(0, 6).every((c) => c.muted)).toBe(true);
    expect(texts(cells)[6]).toBe("2023-10-01");
  });
});

describe("placePopover", () => {
  const trigger = (left: number, top: number, height = 38) => ({ left, top, bottom: top + height });

  it.each([
    ["below the trigger where it fits", trigger(100, 100), 340, { left: 100, top: 144 }],
    ["8 px inside the right edge", trigger(1100, 100), 340, { left: 1280 - 340 - 8, top: 144 }],
    ["never left of 8 px", trigger(2, 100), 340, { left: 8, top: 144 }],
    ["above the trigger near the bottom", trigger(100, 600), 340, { left: 100, top: 600 - 6 - 340 }],
    ["at the bottom margin exactly", trigger(100, 408), 340, { left: 100, top: 452 }],
    ["clamped when it fits neither way", trigger(100, 300), 600, { left: 100, top: 800 - 8 - 600 }],
    ["at the top margin when taller than the window", trigger(100, 300), 900, { left: 100, top: 8 }],
  ])("%s", (_, rect, height, expected) => {
    expect(placePopover(rect, height, 1280, 800)).toEqual(expected);
  });

  it("narrow window: left edge wins", () => {
    expect(placePopover(trigger(50, 100), 340, 300, 800).left).toBe(8);
  });
});
