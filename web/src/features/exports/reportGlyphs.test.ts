// @vitest-environment node
// The report's own texts and the notes' templates print in the embedded font, which has no
// fallback: a character it lacks prints as an empty box.
import * as fontkit from "fontkit";
import robotoFiles from "pdfmake/build/vfs_fonts";
import ts from "typescript";
import { describe, expect, it } from "vitest";
import wordingSource from "../../lib/wording.ts?raw";
import insightsSource from "../insights/insights.ts?raw";
import readinessSource from "../../domain/readiness.ts?raw";
import resultsViewSource from "../results/resultsView.ts?raw";
import { printable } from "./report";
import reportSource from "./report.ts?raw";
import layoutSource from "./reportLayout.ts?raw";

// Declarations whose texts the report never prints: the page's note marks, and the characters
// the report replaces.
const NOT_PRINTED = new Set(["severityMarks", "UNPRINTABLE"]);

/** Every piece of literal text in a source file: strings and the fixed parts of templates. */
function literals(source: string): string[] {
  const file = ts.createSourceFile("source.ts", source, ts.ScriptTarget.Latest, true);
  const found: string[] = [];
  const visit = (node: ts.Node) => {
    if (ts.isVariableDeclaration(node) && NOT_PRINTED.has(node.name.getText())) return;
    if (ts.isImportDeclaration(node) || ts.isExportDeclaration(node)) return;
    if (ts.isStringLiteral(node) || ts.isNoSubstitutionTemplateLiteral(node) || ts.isTemplateLiteralToken(node)) {
      found.push(node.text);
    }
    node.forEachChild(visit);
  };
  visit(file);
  return found;
}

const fonts = ["Roboto-Regular.ttf", "Roboto-Medium.ttf"].map((name) => ({
  name,
  font: fontkit.create(Buffer.from(robotoFiles[name], "base64")) as fontkit.Font,
}));

function missing(texts: readonly string[]): string[] {
  const characters = new Set(texts.flatMap((text) => [...text]).filter((c) => c >= " "));
  return fonts.flatMap(({ name, font }) =>
    [...characters]
      .filter((c) => !font.hasGlyphForCodePoint(c.codePointAt(0)!))
      .map((c) => `${name}: ${c} U+${c.codePointAt(0)!.toString(16).toUpperCase()}`),
  );
}

describe("the report's characters are in its fonts", () => {
  it.each([
    ["the report's own texts", [reportSource, layoutSource, resultsViewSource], (text: string) => text],
    ["the notes, as the report prints them", [insightsSource, readinessSource, wordingSource], printable],
  ])("%s", (_what, sources, asPrinted) => {
    const texts = sources.flatMap(literals);
    expect(texts.length).toBeGreaterThan(10);
    expect(missing(texts.map(asPrinted))).toEqual([]);
  });

  it("the check itself finds a character the font lacks", () => {
    expect(missing(["→ ✓"])).toHaveLength(4);
  });
});
