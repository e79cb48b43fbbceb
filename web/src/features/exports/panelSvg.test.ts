import { afterEach, expect, it } from "vitest";
import { panelToSvg } from "./panelSvg";

afterEach(() => document.body.replaceChildren());

function panel(): HTMLElement {
  const element = document.createElement("div");
  element.innerHTML =
    `<p class="caption" style="font-size: 13px; color: rgb(100, 116, 139)">Mean <b>reaction</b> time</p>` +
    `<div style="display: none"><span>tooltip</span></div>` +
    `<svg width="200" height="100"><g><rect fill="#60a5fa" stroke="rgb(96, 165, 250)" width="10" height="10"/><title>10°</title></g></svg>`;
  element.style.margin = "12px";
  document.body.appendChild(element);
  return element;
}

it("copies the panel as drawn into a picture that parses, without what the page hides", () => {
  const { svg } = panelToSvg(panel(), (c) => (c === "#60a5fa" || c === "rgb(96, 165, 250)" ? "#2563eb" : c));
  const picture = new DOMParser().parseFromString(svg, "image/svg+xml");
  expect(picture.querySelector("parsererror")).toBeNull();
  const root = picture.querySelector("foreignObject > div") as HTMLElement;
  expect(root.style.marginTop).toBe("0px");
  expect(root.textContent).toContain("Mean reaction time");
  expect(root.textContent).not.toContain("tooltip");
  // Colours as attributes and as computed styles both take the picture's colours.
  const rect = picture.querySelector("rect")!;
  expect(rect.getAttribute("fill")).toBe("#2563eb");
  expect(rect.getAttribute("stroke")).toBe("#2563eb");
  // Inherited values are written where they change, not again on every child.
  const caption = picture.querySelector("p")!;
  expect(caption.style.fontSize).toBe("13px");
  expect((picture.querySelector("b") as HTMLElement).style.fontSize).toBe("");
});
