import { describe, expect, it } from "vitest";
import { startedAtDate, startedAtMinute } from "./dates";

describe("stored start times", () => {
  it("cuts the stored UTC time to the minute and to the day", () => {
    expect(startedAtMinute("2026-03-05T09:41:07.123456789+00:00")).toBe("2026-03-05 09:41");
    expect(startedAtDate("2026-03-05T09:41:07.123456789+00:00")).toBe("2026-03-05");
  });
});
