import { describe, expect, it } from "vitest";
import { sessionStatusBadge } from "./display";

describe("session status badge", () => {
  it.each([
    ["completed", "completed", "success"],
    ["aborted", "aborted", "danger"],
    ["in_progress", "unfinished", "neutral"],
    ["weird", "weird", "neutral"],
  ])("shows status %s as %s (%s)", (status, text, tone) => {
    expect(sessionStatusBadge(status)).toEqual({ text, tone });
  });
});
