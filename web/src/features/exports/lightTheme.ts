// Charts are drawn in the page's theme, but on paper they always read as in the light theme:
// light text copied onto white paper would all but vanish. Switching the page's theme for the copy
// made every chart draw twice over, each time in one long task; instead each colour of the dark
// theme is replaced by the light theme's colour of the same name.
import type { Recolour } from "./panelSvg";

/** A colour as "r,g,b,a", or null when the text is not one plain colour. */
export function colourKey(text: string): string | null {
  const value = text.trim().toLowerCase();
  const hex = /^#([0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/.exec(value);
  if (hex) {
    const digits = hex[1].length <= 4 ? [...hex[1]].map((d) => d + d) : hex[1].match(/../g)!;
    const [r, g, b, a = 255] = digits.map((d) => parseInt(d, 16));
    return `${r},${g},${b},${+(a / 255).toFixed(3)}`;
  }
  const fn = /^rgba?\(([^)]*)\)$/.exec(value);
  if (!fn) return null;
  const parts = fn[1].split(/[\s,/]+/).filter(Boolean);
  if (parts.length < 3 || parts.length > 4 || parts.some((p) => !/^\d*\.?\d+%?$/.test(p))) return null;
  const channel = (p: string) => (p.endsWith("%") ? Math.round(parseFloat(p) * 2.55) : Math.round(parseFloat(p)));
  const alpha = parts[3] === undefined ? 1 : parts[3].endsWith("%") ? parseFloat(parts[3]) / 100 : parseFloat(parts[3]);
  return `${channel(parts[0])},${channel(parts[1])},${channel(parts[2])},${+alpha.toFixed(3)}`;
}

// The light theme is what the style sheets declare for the root element alone.
function lightDeclarations(sheets: StyleSheetList): Map<string, string> {
  const values = new Map<string, string>();
  for (const sheet of Array.from(sheets)) {
    let rules: CSSRuleList;
    try {
      rules = sheet.cssRules;
    } catch {
      continue;
    }
    for (const rule of Array.from(rules)) {
      if (!(rule instanceof CSSStyleRule) || rule.selectorText.trim() !== ":root") continue;
      for (const name of Array.from(rule.style)) {
        if (name.startsWith("--")) values.set(name, rule.style.getPropertyValue(name).trim());
      }
    }
  }
  return values;
}

/** Maps the theme's colours as drawn now to their light-theme colours; other colours stay. */
export function toLightTheme(doc: Document = document): Recolour {
  const now = getComputedStyle(doc.documentElement);
  const map = new Map<string, string>();
  const ambiguous = new Set<string>();
  for (const [name, light] of lightDeclarations(doc.styleSheets)) {
    const from = colourKey(now.getPropertyValue(name));
    if (from === null || colourKey(light) === null) continue;
    const known = map.get(from);
    // One dark colour standing for two light ones cannot be told apart: it stays as drawn.
    if (known !== undefined && colourKey(known) !== colourKey(light)) ambiguous.add(from);
    else map.set(from, light);
  }
  for (const key of ambiguous) map.delete(key);
  return (value) => {
    const key = colourKey(value);
    return (key !== null && map.get(key)) || value;
  };
}
