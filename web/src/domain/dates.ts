// Stored start times are UTC text; pages show them cut, never converted.

/** The stored UTC start to the minute: "2026-03-05 09:41". */
export function startedAtMinute(startedAt: string): string {
  return startedAt.slice(0, 16).replace("T", " ");
}

export function startedAtDate(startedAt: string): string {
  return startedAt.slice(0, 10);
}
