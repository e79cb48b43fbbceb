import type { ReactNode } from "react";
import "./page.css";
import "./tile.css";

export interface TileProps {
  /** The figure; null or undefined reads "—". */
  value: ReactNode;
  /** A unit after the figure, e.g. "ms". */
  unit?: string;
  label: ReactNode;
  /** good and bad colour the figure with the success and danger colours. */
  tone?: "neutral" | "good" | "bad";
}

/** One figure with its label under it. Put several in a `TileGrid`. */
export function Tile({ value, unit, label, tone = "neutral" }: TileProps) {
  const missing = value === null || value === undefined || value === "";
  return (
    <div className="tile">
      <div className={tone === "neutral" ? "tile__value" : `tile__value tile__value--${tone}`}>
        {missing ? "—" : value}
        {!missing && unit && <span className="tile__unit"> {unit}</span>}
      </div>
      <div className="tile__label">{label}</div>
    </div>
  );
}

/** A responsive grid of tiles. */
export function TileGrid({ maxWidth, children }: { maxWidth?: number; children: ReactNode }) {
  return (
    <div className="tile-grid" style={maxWidth ? { maxWidth } : undefined}>
      {children}
    </div>
  );
}
