import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { PRINT_LAYOUT_WIDTH_PX } from "./image";
import { CHART_WIDTH_PT } from "./report";

// The font is read once per module: each test starts from a fresh one.
async function freshPrintPicture() {
  vi.resetModules();
  return (await import("./image")).printPicture;
}

// No layout here: a panel is as wide as its style says, else as wide as a results card.
beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, "offsetWidth", "get").mockImplementation(function (this: HTMLElement) {
    return parseFloat(this.style.width) || 1040;
  });
  vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockReturnValue(280);
  vi.spyOn(globalThis, "fetch").mockResolvedValue(new Response(new Uint8Array([1, 2, 3])));
});
afterEach(() => {
  vi.restoreAllMocks();
  document.body.replaceChildren();
});

it("lays the panel out at the printed width, so its smallest label prints at 7 points or more, in the page's font", async () => {
  const element = document.createElement("div");
  element.style.width = "50%";
  element.innerHTML =
    `<p style="font-size: 13px">Seen at each location</p>` +
    `<svg width="420" height="420"><text font-size="10">12/12</text><text font-size="12">30°</text></svg>`;
  document.body.appendChild(element);

  const picture = await (await freshPrintPicture())(element);
  expect(picture.width).toBe(PRINT_LAYOUT_WIDTH_PX);
  const sizes = [...picture.svg.matchAll(/font-size(?:="|:\s*)([\d.]+)/g)].map((m) => Number(m[1]));
  expect(sizes).toContain(10);
  expect((Math.min(...sizes) * CHART_WIDTH_PT) / picture.width).toBeGreaterThanOrEqual(7);

  const parsed = new DOMParser().parseFromString(picture.svg, "image/svg+xml");
  expect(parsed.querySelector("parsererror")).toBeNull();
  expect(parsed.querySelector("defs > style")?.textContent).toMatch(
    /^@font-face\{font-family:Inter;.*src:url\(data:font\/woff2;base64,AQID\) format\("woff2"\);\}$/,
  );
  // The page gets its panel back as it was.
  expect(element.style.width).toBe("50%");
});

it("a font that cannot be read fails the picture, and the next picture reads it again", async () => {
  vi.mocked(fetch).mockResolvedValueOnce(new Response("", { status: 404 }));
  const element = document.body.appendChild(document.createElement("div"));
  const printPicture = await freshPrintPicture();
  await expect(printPicture(element)).rejects.toThrow("the charts' font could not be read (404)");
  await expect(printPicture(element)).resolves.toMatchObject({ width: PRINT_LAYOUT_WIDTH_PX });
});
