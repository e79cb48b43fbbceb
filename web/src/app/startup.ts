// Pure rules behind the shell's start-up effects.
import { builtinProtocols } from "../features/protocols";
import type { BuiltinProtocolDef } from "../lib/records";

export const CALIBRATION_PATH = "/calibration";
export const GUIDE_PATH = "/help";

/** What the redirect needs of the calibration read. */
export interface CalibrationRead {
  status: "pending" | "error" | "success";
  data: unknown;
}

/**
 * While no calibration is stored every page but the wizard and the guide leads to the wizard.
 * A read still loading or failed sends nobody anywhere.
 */
export function needsCalibrationRedirect(read: CalibrationRead, pathname: string): boolean {
  if (read.status !== "success" || read.data !== null) return false;
  return pathname !== CALIBRATION_PATH && !pathname.startsWith(GUIDE_PATH);
}

/** The built-in protocols as the store's seeding takes them, in list order. */
export function builtinSeedEntries(): BuiltinProtocolDef[] {
  return builtinProtocols.map((definition) => [definition.name, definition.testType, JSON.stringify(definition)]);
}
