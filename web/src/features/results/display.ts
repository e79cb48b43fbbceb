import { roundHalfAwayFromZero } from "../../lib/rounding";
import type { BadgeTone } from "../../ui";

// Small display rules shared by the results and comparison pages.

export const PRE_LABEL = "pre";
export const POST_LABEL = "post";

export interface ChangeDisplay {
  text: string;
  gain: boolean;
}

/** "▲ 10.0%" for a faster post session; zero counts as a gain. */
export function changeDisplay(improvement: number): ChangeDisplay {
  const gain = improvement >= 0;
  return { text: `${gain ? "▲" : "▼"} ${roundHalfAwayFromZero(Math.abs(improvement), 1).toFixed(1)}%`, gain };
}

export interface BadgeLook {
  text: string;
  tone: BadgeTone;
}

export function sessionStatusBadge(status: string): BadgeLook {
  switch (status) {
    case "completed":
      return { text: "completed", tone: "success" };
    case "aborted":
      return { text: "aborted", tone: "danger" };
    case "in_progress":
      return { text: "unfinished", tone: "neutral" };
    default:
      return { text: status, tone: "neutral" };
  }
}

export function sessionLabelTone(label: string): BadgeTone {
  return label === PRE_LABEL ? "primary" : label === POST_LABEL ? "success" : "neutral";
}

export function outcomeTone(outcome: string): BadgeTone {
  switch (outcome) {
    case "hit":
    case "correct":
      return "success";
    case "anticipation":
    case "false_alarm":
    case "wrong_key":
      return "warning";
    case "miss":
    case "aborted":
      return "danger";
    default:
      return "neutral";
  }
}

export function outcomeText(outcome: string): string {
  return outcome.replaceAll("_", " ");
}
