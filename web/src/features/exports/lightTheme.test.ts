import { afterEach, describe, expect, it } from "vitest";
import { colourKey, toLightTheme } from "./lightTheme";

describe("colourKey", () => {
  it.each([
    ["#fff", "255,255,255,1"],
    ["#2563EB", "37,99,235,1"],
    ["#2563eb80", "37,99,235,0.502"],
    ["rgb(37, 99, 235)", "37,99,235,1"],
    ["rgba(220, 38, 38, 0.18)", "220,38,38,0.18"],
    [" rgb(37 99 235 / 50%) ", "37,99,235,0.5"],
    ["transparent", null],
    ["url(#clip)", null],
    ["#12", null],
  ])("%s", (text, key) => expect(colourKey(text)).toBe(key));
});

describe("toLightTheme", () => {
  let style: HTMLStyleElement | null = null;
  afterEach(() => {
    style?.remove();
    document.documentElement.removeAttribute("data-theme");
  });

  function theme(css: string, dark: boolean) {
    style = document.createElement("style");
    style.textContent = css;
    document.head.appendChild(style);
    if (dark) document.documentElement.setAttribute("data-theme", "dark");
    return toLightTheme();
  }

  const CSS = `
    :root { --text: #1a202c; --muted: #64748b; --pre: #94a3b8; --bg: #f6f8fa; --sunken: #f1f5f9; --radius: 8px; }
    :root[data-theme="dark"] { --text: #e2e8f0; --muted: #94a3b8; --pre: #64748b; --bg: #0f172a; --sunken: #0f172a; }`;

  it("gives each dark colour its light colour, however it is written", () => {
    const recolour = theme(CSS, true);
    expect(recolour("#e2e8f0")).toBe("#1a202c");
    expect(recolour("rgb(226, 232, 240)")).toBe("#1a202c");
    // Two colours that trade places between the themes.
    expect(recolour("#94a3b8")).toBe("#64748b");
    expect(recolour("#64748b")).toBe("#94a3b8");
  });

  it("leaves colours of no theme name, and a dark colour that stands for two light ones", () => {
    const recolour = theme(CSS, true);
    expect(recolour("#ffffff")).toBe("#ffffff");
    expect(recolour("#0f172a")).toBe("#0f172a");
    expect(recolour("none")).toBe("none");
  });

  it("changes nothing in the light theme", () => {
    const recolour = theme(CSS, false);
    expect(recolour("#94a3b8")).toBe("#94a3b8");
    expect(recolour("#64748b")).toBe("#64748b");
  });
});
