import { describe, expect, it } from "vitest";
import { patientPrepPlainText, plainTextAfterRule } from "./plainText";

describe("patient preparation as plain text", () => {
  it("starts with the patient's heading and carries no Markdown marks or practitioner note", () => {
    const text = patientPrepPlainText();
    expect(text.startsWith("Before your reaction time test\n")).toBe(true);
    expect(text).not.toContain("**");
    expect(text).not.toMatch(/^#/m);
    expect(text).not.toContain("---");
    expect(text).not.toContain("written for your patient");
    expect(text).not.toMatch(/\n{3}/);
    expect(text).toContain("The night before");
    expect(text).toBe(text.trim());
  });

  it("drops everything up to the first rule and unwraps bold and emphasis", () => {
    const md = "# Title\n\nNote.\n\n---\n\n## Part\n\n\n\n**Bold** and *soft* text\n\n---\n\nafter a second rule\n";
    expect(plainTextAfterRule(md)).toBe("Part\n\nBold and soft text\n\n---\n\nafter a second rule");
  });
});
