import type { Session } from "../../lib/records";
import { roundHalfAwayFromZero } from "../../lib/rounding";
import { timestampMs } from "../../lib/time";

export type PairProblem = "different_patients" | "different_test_types" | "wrong_order";

/** The first reason two sessions cannot be compared as pre then post, or null. */
export function pairProblem(
  pre: Pick<Session, "patient_id" | "test_type" | "started_at">,
  post: Pick<Session, "patient_id" | "test_type" | "started_at">,
): PairProblem | null {
  if (pre.patient_id !== post.patient_id) return "different_patients";
  if (pre.test_type !== post.test_type) return "different_test_types";
  // Points in time, not texts: stored times may carry different fraction lengths. A time that
  // does not read compares as NaN, which is never "before".
  if (!(timestampMs(pre.started_at) < timestampMs(post.started_at))) return "wrong_order";
  return null;
}

export const PAIR_PROBLEM_TEXT: Record<PairProblem, string> = {
  different_patients: "The two sessions belong to different patients.",
  different_test_types: "The two sessions are of different test types.",
  wrong_order: "The first session did not take place before the second.",
};

export interface RowChange {
  text: string;
  tone: "gain" | "loss" | "none";
}

/** b − a in whole milliseconds; an equal value is no improvement. */
export function rowChange(a: number | null, b: number | null, lowerIsBetter: boolean): RowChange {
  if (a === null || b === null) return { text: "", tone: "none" };
  // The difference of the whole figures shown beside it, so the row adds up on the page.
  const change = roundHalfAwayFromZero(b) - roundHalfAwayFromZero(a);
  const improved = lowerIsBetter ? change < 0 : change > 0;
  return { text: `${change > 0 ? "+" : ""}${change} ms`, tone: improved ? "gain" : "loss" };
}
