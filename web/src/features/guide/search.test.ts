import { describe, expect, it } from "vitest";
import { searchTopics, hitText } from "./search";
import { helpTopics, type HelpTopic } from "./topics";

const fixture = (slug: string, md: string): HelpTopic => ({ slug, title: slug, md });

describe("guide search", () => {
  it("finds anticipation in three topics, in list order, cut and without marks", () => {
    const search = searchTopics(helpTopics, "anticipation");
    expect(search?.results.map((r) => [r.topic.title, r.lines.length])).toEqual([
      ["Interpreting Results", 2],
      ["Reports & Exports", 1],
      ["FAQ & Troubleshooting", 2],
    ]);
    const faq = search!.results[2].lines;
    expect(faq[0]).toBe("Why is a trial marked as an anticipation?");
    for (const line of search!.results.flatMap((r) => r.lines)) {
      expect(line.length).toBeLessThanOrEqual(90);
      expect(line).not.toContain("**");
    }
  });

  it("ignores case and surrounding blanks", () => {
    expect(searchTopics(helpTopics, "  CSV ")).toEqual(searchTopics(helpTopics, "csv"));
    expect(searchTopics(helpTopics, "  CSV ")?.query).toBe("csv");
  });

  it.each(["", "   ", "\t"])("gives no search for the empty query %j", (text) => {
    expect(searchTopics(helpTopics, text)).toBeNull();
  });

  it("gives an empty result list when nothing matches", () => {
    expect(searchTopics(helpTopics, "zzqx no such words")).toEqual({ query: "zzqx no such words", results: [] });
  });

  it("keeps the first four hits of a topic in text order and leaves out topics without hits", () => {
    const md = ["# Lamp", "one lamp", "none", "two LAMP", "three lamp", "four lamp", "five lamp"].join("\n");
    const search = searchTopics([fixture("a", "nothing here"), fixture("b", md)], "lamp");
    expect(search?.results).toEqual([
      { topic: expect.objectContaining({ slug: "b" }), lines: ["Lamp", "one lamp", "two LAMP", "three lamp"] },
    ]);
  });

  it.each([
    ["## Heading line", "Heading line"],
    ["###No blank", "No blank"],
    ["**Bold** and **more**", "Bold and more"],
    ["- a list item # with a hash", "- a list item # with a hash"],
    ["x".repeat(120), "x".repeat(90)],
  ])("shows %j as %j", (line, shown) => {
    expect(hitText(line)).toBe(shown);
  });

  it("cuts from the start of the line, not around the match", () => {
    const line = `${"a".repeat(100)} needle`;
    expect(searchTopics([fixture("t", line)], "needle")?.results[0].lines).toEqual(["a".repeat(90)]);
  });

  it("shows a heading hit of the real guide without its marks", () => {
    const lines = searchTopics(helpTopics, "flat-screen correction")?.results[0].lines;
    expect(lines).toEqual(["Flat-screen correction"]);
  });
});
