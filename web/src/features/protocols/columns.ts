import { roundHalfAwayFromZero } from "../../lib/rounding";
import { parseProtocolDefinition, trialCount } from "./definition";

export interface ProtocolColumns {
  trials: string;
  stimulus: string;
}

const DASH = "—";

/** The list's trials and stimulus cells; a definition that does not parse shows dashes. */
export function protocolColumns(paramsJson: string): ProtocolColumns {
  try {
    const definition = parseProtocolDefinition(paramsJson);
    const measured = trialCount(definition);
    // Rounded as the planner rounds its catch count.
    const catches = roundHalfAwayFromZero(measured * definition.trials.catchRate);
    return {
      trials: `${measured} trials + ${catches} catch`,
      stimulus: `${definition.stimulus.sizeDeg}° for ${definition.stimulus.durationMs} ms`,
    };
  } catch {
    return { trials: DASH, stimulus: DASH };
  }
}
