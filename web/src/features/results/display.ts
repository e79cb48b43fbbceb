import { roundHalfAwayFromZero } from "../../lib/rounding";

// Small display rules shared by the results and comparison pages.

export const PRE_LABEL = "pre";
export const POST_LABEL = "post";

/** The stored UTC start to the minute: "2026-03-05 09:41". */
export function startedAtMinute(startedAt: string): string {
  return startedAt.slice(0, 16).replace("T", " ");
}

export function startedAtDate(startedAt: string): string {
  return startedAt.slice(0, 10);
}

export interface ChangeDisplay {
  text: string;
  gain: boolean;
}

/** "▲ 10.0%" for a faster post session; zero counts as a gain. */
export function changeDisplay(improvement: number): ChangeDisplay {
  const gain = improvement >= 0;
  return { text: `${gain ? "▲" : "▼"} ${roundHalfAwayFromZero(Math.abs(improvement), 1).toFixed(1)}%`, gain };
}

export function outcomeText(outcome: string): string {
  return outcome.replaceAll("_", " ");
}
