// A chart panel as one self-contained SVG picture: its charts' own SVG, with the HTML around them
// (captions, legends) in a foreignObject. A picture has no style sheets, so each element carries
// the few computed styles that shape these panels; copying every computed property of every node
// held the page's script thread for hundreds of milliseconds on a 1,000-trial chart.

const SVG_NS = "http://www.w3.org/2000/svg";

// Passed down to children, so written only where an element differs from its parent.
const INHERITED = [
  "color",
  "font-family",
  "font-size",
  "font-style",
  "font-weight",
  "font-variant-numeric",
  "font-feature-settings",
  "line-height",
  "letter-spacing",
  "word-spacing",
  "text-align",
  "text-indent",
  "text-transform",
  "text-shadow",
  "white-space",
  "word-break",
  "overflow-wrap",
  "visibility",
  "list-style-type",
  "list-style-position",
  "border-collapse",
  "-webkit-font-smoothing",
] as const;

// Box and layout of an HTML element: always written, because the picture's own defaults (for a
// figure, a paragraph, a list) are not the page's.
const BOX = [
  "display",
  "box-sizing",
  "width",
  "height",
  "margin-top",
  "margin-right",
  "margin-bottom",
  "margin-left",
  "padding-top",
  "padding-right",
  "padding-bottom",
  "padding-left",
  "vertical-align",
] as const;

// Written only where they differ from the initial value.
const LAYOUT: Readonly<Record<string, string>> = {
  position: "static",
  top: "auto",
  right: "auto",
  bottom: "auto",
  left: "auto",
  "z-index": "auto",
  float: "none",
  "min-width": "auto",
  "min-height": "auto",
  "max-width": "none",
  "max-height": "none",
  "border-top-left-radius": "0px",
  "border-top-right-radius": "0px",
  "border-bottom-right-radius": "0px",
  "border-bottom-left-radius": "0px",
  "background-color": "rgba(0, 0, 0, 0)",
  "background-image": "none",
  "box-shadow": "none",
  opacity: "1",
  "overflow-x": "visible",
  "overflow-y": "visible",
  transform: "none",
  "text-decoration-line": "none",
  "flex-direction": "row",
  "flex-wrap": "nowrap",
  "flex-grow": "0",
  "flex-shrink": "1",
  "flex-basis": "auto",
  "justify-content": "normal",
  "align-items": "normal",
  "align-self": "auto",
  "align-content": "normal",
  order: "0",
  "row-gap": "normal",
  "column-gap": "normal",
  "grid-template-columns": "none",
  "grid-template-rows": "none",
  "grid-auto-flow": "row",
  "grid-column-start": "auto",
  "grid-column-end": "auto",
  "grid-row-start": "auto",
  "grid-row-end": "auto",
};

const SIDES = ["top", "right", "bottom", "left"] as const;

// Inside a chart's SVG the library sets nearly everything as attributes; these are what a style
// sheet could still change, written where an element differs from its parent.
const SVG_INHERITED = [
  "fill",
  "fill-opacity",
  "stroke",
  "stroke-width",
  "stroke-opacity",
  "stroke-dasharray",
  "stroke-linecap",
  "stroke-linejoin",
  "paint-order",
  "font-family",
  "font-size",
  "font-weight",
  "font-style",
  "text-anchor",
  "visibility",
  "color",
] as const;
const SVG_OWN: Readonly<Record<string, string>> = { display: "inline", opacity: "1" };

const COLOUR_ATTRIBUTES = ["fill", "stroke", "stop-color", "flood-color", "lighting-color", "color"] as const;
const COLOUR_PROPERTY = /color|^fill$|^stroke$|shadow|background-image/;

/** Maps a colour as the page drew it to the colour the picture should have. */
export type Recolour = (value: string) => string;

export interface PanelPicture {
  svg: string;
  width: number;
  height: number;
}

type Styles = Map<string, string>;

function declarations(entries: Iterable<[string, string]>, recolour: Recolour): string {
  let text = "";
  for (const [name, value] of entries) {
    if (value === "") continue;
    text += `${name}:${COLOUR_PROPERTY.test(name) ? recolourAll(value, recolour) : value};`;
  }
  return text;
}

// Colours inside a longer value (a shadow, a gradient) as well as a value that is one colour.
const COLOUR_IN_TEXT = /#[0-9a-f]{3,8}\b|rgba?\([^)]*\)/gi;
function recolourAll(value: string, recolour: Recolour): string {
  return value.replace(COLOUR_IN_TEXT, (colour) => recolour(colour));
}

type Kind = "html" | "svgRoot" | "svg";

function kindOf(element: Element): Kind {
  if (element.namespaceURI !== SVG_NS) return "html";
  return element.parentElement?.namespaceURI === SVG_NS ? "svg" : "svgRoot";
}

function differing(style: CSSStyleDeclaration, names: readonly string[], parent: Styles, own: [string, string][], passed: Styles) {
  for (const name of names) {
    const value = style.getPropertyValue(name);
    if (parent.get(name) !== value) own.push([name, value]);
    passed.set(name, value);
  }
}

function notInitial(style: CSSStyleDeclaration, initials: Readonly<Record<string, string>>, own: [string, string][]) {
  for (const name in initials) {
    const value = style.getPropertyValue(name);
    if (value !== initials[name]) own.push([name, value]);
  }
}

/**
 * Writes the computed styles of `source` onto its copy and goes on to the children. `parent`
 * holds the inherited values the copy already gets from its parent in the picture.
 */
function copyStyles(source: Element, style: CSSStyleDeclaration, copy: Element, parent: Styles, recolour: Recolour): void {
  const kind = kindOf(source);
  const own: [string, string][] = [];
  const passed: Styles = new Map(parent);
  if (kind === "svg") {
    differing(style, SVG_INHERITED, parent, own, passed);
    notInitial(style, SVG_OWN, own);
  } else {
    differing(style, INHERITED, parent, own, passed);
    for (const name of BOX) own.push([name, style.getPropertyValue(name)]);
    notInitial(style, LAYOUT, own);
    for (const side of SIDES) {
      const lineStyle = style.getPropertyValue(`border-${side}-style`);
      if (lineStyle === "none") continue;
      for (const part of ["style", "width", "color"]) {
        own.push([`border-${side}-${part}`, style.getPropertyValue(`border-${side}-${part}`)]);
      }
    }
    // The picture starts a chart's SVG from its own defaults, not from the page's.
    if (kind === "svgRoot") differing(style, SVG_INHERITED, new Map(), own, passed);
  }
  copy.setAttribute("style", declarations(own, recolour));
  for (const name of COLOUR_ATTRIBUTES) {
    const value = copy.getAttribute(name);
    if (value !== null) copy.setAttribute(name, recolourAll(value, recolour));
  }

  // Elements the page does not draw are left out; the rest keep their order.
  const pairs = Array.from(source.children, (child, i) => [child, copy.children[i]] as const);
  for (const [child, childCopy] of pairs) {
    const childStyle = getComputedStyle(child);
    if (childStyle.getPropertyValue("display") === "none") childCopy.remove();
    else copyStyles(child, childStyle, childCopy, passed, recolour);
  }
}

/**
 * The element as drawn, in a picture of its own size. A picture cannot reach the page's fonts:
 * `fontFaces` holds @font-face rules whose sources are data URLs, carried inside it.
 */
export function panelToSvg(element: HTMLElement, recolour: Recolour = (value) => value, fontFaces = ""): PanelPicture {
  const width = Math.max(1, element.offsetWidth);
  const height = Math.max(1, element.offsetHeight);
  const copy = element.cloneNode(true) as HTMLElement;
  copyStyles(element, getComputedStyle(element), copy, new Map(), recolour);
  // The panel's own margin would move it inside its picture.
  copy.style.margin = "0";
  const svg =
    `<svg xmlns="${SVG_NS}" width="${width}" height="${height}">` +
    (fontFaces === "" ? "" : `<defs><style>${fontFaces}</style></defs>`) +
    `<foreignObject x="0" y="0" width="100%" height="100%">${new XMLSerializer().serializeToString(copy)}</foreignObject>` +
    `</svg>`;
  return { svg, width, height };
}
