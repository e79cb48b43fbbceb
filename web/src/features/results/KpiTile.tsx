import { roundHalfAwayFromZero } from "../../lib/rounding";
import { Tile } from "../../ui";

export interface KpiTileProps {
  value: number | null;
  unit: string;
  label: string;
}

/** A whole figure with its unit above its label; "—" when there is none. */
export function KpiTile({ value, unit, label }: KpiTileProps) {
  return <Tile value={value === null ? null : String(roundHalfAwayFromZero(value))} unit={unit} label={label} />;
}
