import type { ReactNode } from "react";
import "./badge.css";

export type BadgeTone = "neutral" | "primary" | "success" | "danger" | "warning" | "accent";

/** A small rounded label for a state or a kind ("archived", "completed", "built-in"). */
export function Badge({ tone = "neutral", children }: { tone?: BadgeTone; children: ReactNode }) {
  return <span className={`ui-badge ui-badge--${tone}`}>{children}</span>;
}
