import { useMemo, useSyncExternalStore } from "react";
import type { ScaleStep } from "./fieldMap";

// Charts are drawn as SVG whose colours must be plain values (and must survive being copied
// into an image for the report), so the theme's variables are read out, again on each switch.

const VARIABLES = {
  text: ["--text", "#1a202c"],
  muted: ["--text-muted", "#64748b"],
  border: ["--border", "#e2e8f0"],
  borderStrong: ["--border-strong", "#cbd5e1"],
  surface: ["--surface", "#ffffff"],
  primary: ["--primary", "#2563eb"],
  preSeries: ["--chart-pre", "#94a3b8"],
  left: ["--chart-left", "#2563eb"],
  right: ["--chart-right", "#d97706"],
  scale1: ["--scale-1", "#15803d"],
  scale2: ["--scale-2", "#4d7c0f"],
  scale3: ["--scale-3", "#b45309"],
  scale4: ["--scale-4", "#c2410c"],
  scale5: ["--scale-5", "#b91c1c"],
} as const;

export type ChartColors = { [K in keyof typeof VARIABLES]: string };

function subscribe(onChange: () => void): () => void {
  const observer = new MutationObserver(onChange);
  observer.observe(document.documentElement, { attributes: true, attributeFilter: ["data-theme"] });
  return () => observer.disconnect();
}

const themeName = () => document.documentElement.getAttribute("data-theme") ?? "";

export function readChartColors(): ChartColors {
  const style = getComputedStyle(document.documentElement);
  const colors = {} as Record<string, string>;
  for (const [name, [variable, fallback]] of Object.entries(VARIABLES)) {
    colors[name] = style.getPropertyValue(variable).trim() || fallback;
  }
  return colors as ChartColors;
}

export function useChartColors(): ChartColors {
  const theme = useSyncExternalStore(subscribe, themeName, themeName);
  return useMemo(() => {
    void theme;
    return readChartColors();
  }, [theme]);
}

export function scaleColor(colors: ChartColors, step: ScaleStep): string {
  return colors[`scale${step}`];
}
