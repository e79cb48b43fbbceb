import { ratio } from "../lib/stats";

// Positive means faster after treatment; null when a pre mean of 0 leaves nothing to compare
// with. Multiplying first keeps whole results exact, which matters at the ±10 % class bounds.
export function improvementPercent(preMeanRt: number, postMeanRt: number): number | null {
  return ratio((preMeanRt - postMeanRt) * 100, preMeanRt);
}
