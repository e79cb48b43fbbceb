import type { Trial } from "../lib/records";

// Which trials count. A hit-class trial gives a reaction time; a detected trial is one the
// patient answered in time, whatever key was pressed, so a group's hits count wrong keys too.

export function isHitClass(trial: Pick<Trial, "outcome">): boolean {
  return trial.outcome === "hit" || trial.outcome === "correct";
}

export function isDetected(trial: Pick<Trial, "outcome">): boolean {
  return isHitClass(trial) || trial.outcome === "wrong_key";
}
