import type { Trial, TrialExtra } from "../../lib/records";
import type { TrialResult } from "./engine";

/** Practice trials are presented but never stored; catch trials are. */
export function toTrialRecords(results: readonly TrialResult[], sessionId: string): Trial[] {
  return results
    .filter((result) => !result.planned.isPractice)
    .map((result, trialIndex) => {
      const { planned } = result;
      const extra: TrialExtra | null =
        result.prematurePresses > 0 ? { prematurePresses: result.prematurePresses } : null;
      return {
        id: null,
        session_id: sessionId,
        trial_index: trialIndex,
        is_catch: planned.isCatch,
        // The JSON writer already prints a negative zero as 0.
        stim_json: planned.isCatch || planned.stim === null ? "{}" : JSON.stringify(planned.stim),
        onset_ts_ms: result.onsetTs,
        response_key: result.responseKey,
        rt_ms: result.rtMs,
        outcome: result.outcome,
        frame_drops: result.frameDrops,
        extra_json: extra === null ? null : JSON.stringify(extra),
      };
    });
}
