import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render } from "@testing-library/react";
import { Icon, iconPaths, type IconName } from "./Icon";

afterEach(cleanup);

const svgOf = (name: string, props = {}) =>
  render(<Icon name={name as IconName} {...props} />).container.querySelector("svg")!;

describe("Icon", () => {
  it("has the seventeen icons of the set", () => {
    expect(Object.keys(iconPaths).sort()).toEqual(
      [
        "dashboard", "patients", "play", "protocols", "settings", "help", "eye", "minimize", "maximize",
        "restore", "close", "chart", "copy", "check", "calendar", "chevronLeft", "chevronRight",
      ].sort(),
    );
  });

  it("draws an outline by default sizes, hidden from assistive technology", () => {
    const svg = svgOf("eye", { className: "x" });
    expect(svg.getAttribute("width")).toBe("18");
    expect(svg.getAttribute("viewBox")).toBe("0 0 24 24");
    expect(svg.getAttribute("aria-hidden")).toBe("true");
    expect(svg.getAttribute("class")).toBe("x");
    expect(svg.getAttribute("fill")).toBe("none");
    expect(svg.getAttribute("stroke")).toBe("currentColor");
    expect(svg.getAttribute("stroke-width")).toBe("1.8");
    expect(svg.querySelectorAll("path")).toHaveLength(1);
    expect(svg.querySelector("circle")!.getAttribute("r")).toBe("3");
  });

  it("fills exactly one icon, play, without a stroke", () => {
    const filled = Object.keys(iconPaths).filter((n) => svgOf(n).getAttribute("fill") === "currentColor");
    expect(filled).toEqual(["play"]);
    expect(svgOf("play").getAttribute("stroke")).toBe("none");
  });

  it("keeps the fixed geometry of the layout icons", () => {
    const rects = [...svgOf("dashboard").querySelectorAll("rect")].map((r) =>
      ["x", "y", "width", "height"].map((a) => Number(r.getAttribute(a))),
    );
    expect(rects).toEqual([
      [3, 3, 8, 10],
      [13, 3, 8, 6],
      [13, 11, 8, 10],
      [3, 15, 8, 6],
    ]);
    const max = svgOf("maximize").querySelector("rect")!;
    expect([max.getAttribute("x"), max.getAttribute("width")]).toEqual(["6", "12"]);
    const dot = [...svgOf("help").querySelectorAll("circle")].at(-1)!;
    expect([dot.getAttribute("cy"), dot.getAttribute("fill")]).toEqual(["17", "currentColor"]);
  });

  it("honours size and stroke width, and draws an empty box for an unknown name", () => {
    const svg = svgOf("close", { size: 14, strokeWidth: 1.6 });
    expect([svg.getAttribute("width"), svg.getAttribute("height"), svg.getAttribute("stroke-width")]).toEqual([
      "14",
      "14",
      "1.6",
    ]);
    expect(svgOf("nope").childElementCount).toBe(0);
    expect(svgOf("toString").childElementCount).toBe(0);
  });
});
