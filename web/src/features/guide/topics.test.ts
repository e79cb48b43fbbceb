import { describe, expect, it } from "vitest";
import { helpTopics, topicForSlug } from "./topics";

// Other screens carry these words and the rest of the program follows these headings.
const sections: Record<string, string[]> = {
  "getting-started": ["First-run setup", "Your first test in 60 seconds", "The pre/post workflow", "Where your data lives"],
  "test-guides": [
    "Before the first test: screen the patient",
    "Personalizing the protocol",
    "How to administer any test",
    "Peripheral Reaction Time",
    "Central Reaction Time",
    "Visual Field Screening",
    "Choice Reaction Time",
  ],
  "patient-preparation": ["Before your reaction time test"],
  "interpreting-results": [
    "The summary statistics",
    "Data quality first",
    "The charts",
    "Pre/post comparison",
    "About timing precision",
  ],
  "reports-exports": ["PDF report", "CSV exports", "Protocol snapshots"],
  "calibration-accuracy": [
    "Why calibration exists",
    "Flat-screen correction",
    "Projectors, TVs, and external displays",
    "The usable field of your screen",
    "Consistency beats absolutes",
    "Keep conditions stable",
  ],
  "faq-troubleshooting": ["Running tests", "Results", "Data", "Display & performance"],
};

describe("guide topics", () => {
  it("are the seven topics in order, each titled by its first heading", () => {
    expect(helpTopics.map((t) => [t.slug, t.title])).toEqual([
      ["getting-started", "Getting Started"],
      ["test-guides", "Test Guides"],
      ["patient-preparation", "Patient Preparation"],
      ["interpreting-results", "Interpreting Results"],
      ["reports-exports", "Reports & Exports"],
      ["calibration-accuracy", "Calibration & Accuracy"],
      ["faq-troubleshooting", "FAQ & Troubleshooting"],
    ]);
    for (const t of helpTopics) expect(t.md.startsWith(`# ${t.title}\n`)).toBe(true);
  });

  it("carry their second-level sections in order", () => {
    for (const t of helpTopics) {
      const headings = [...t.md.matchAll(/^## (.+)$/gm)].map((m) => m[1]);
      expect(headings, t.slug).toEqual(sections[t.slug]);
    }
  });

  it("state the labels other screens carry and the clock's resolution", () => {
    const all = helpTopics.map((t) => t.md).join("\n");
    for (const word of [
      "+ New Patient", "Run Test", "Begin Test", "Start", "Resume", "View full results", "Points to review",
      "Compare", "Pre-treatment", "Save as copy", "Display calibration", "Your data", "Back up now",
      "Show data file", "Change location", "Standard Peripheral RT",
    ]) {
      expect(all, word).toContain(word);
    }
    expect(topicForSlug("interpreting-results").md).toMatch(/resolution of 1 ms/);
  });

  it("give the first topic for a missing or unknown slug", () => {
    expect(topicForSlug(undefined).slug).toBe("getting-started");
    expect(topicForSlug("nope").slug).toBe("getting-started");
    expect(topicForSlug("reports-exports").slug).toBe("reports-exports");
  });
});
