import { useEffect, useState, type ReactNode } from "react";
import { preloadCharts } from "./lazyCharts";

// A long session takes several hundred milliseconds to draw at once, which freezes the window.
// The page draws its heavy parts one after another instead, each in a task of its own, so the
// window stays responsive and the top of the page shows at once.

/** How many stages are shown: one more after each commit, once the chart code is loaded. */
export function useStages(total: number): number {
  const [chartsLoaded, setChartsLoaded] = useState(false);
  const [shown, setShown] = useState(0);
  useEffect(() => {
    let live = true;
    preloadCharts().then(
      () => live && setChartsLoaded(true),
      // Without the chart code the charts show their own failure; the rest still appears.
      () => live && setChartsLoaded(true),
    );
    return () => {
      live = false;
    };
  }, []);
  useEffect(() => {
    if (!chartsLoaded || shown >= total) return;
    const timer = setTimeout(() => setShown((n) => n + 1), 0);
    return () => clearTimeout(timer);
  }, [chartsLoaded, shown, total]);
  return shown;
}

/** Its content once `shown` reaches `stage`; until then a blank of the content's height. */
export function Staged({ stage, shown, height, children }: { stage: number; shown: number; height: number; children: ReactNode }) {
  return shown >= stage ? <>{children}</> : <div className="chart-box" style={{ height }} />;
}
