import { type ComponentType, lazy, memo, Suspense } from "react";
import type * as Charts from "./charts";
import type { EccentricityRtChartProps, RtHistogramProps, SideChartProps, TrialRtChartProps, VisualFieldMapProps } from "./charts";

// The chart views as the rest of the page uses them: each loads the charting library on first
// use and keeps its height meanwhile, so the page does not jump when a chart arrives.

type ChartsModule = typeof Charts;

let loaded: ChartsModule | null = null;
const load = () =>
  import("./charts").then((m) => {
    loaded = m;
    return m;
  });

/** Starts loading the chart code; resolves when it is there. */
export function preloadCharts(): Promise<unknown> {
  return load();
}

function lazyView<P extends { height?: number; size?: number }>(
  name: string,
  pick: (m: ChartsModule) => ComponentType<P>,
  defaultHeight: number,
) {
  const Loaded = lazy(async () => ({ default: pick(await load()) }));
  function LazyView(props: P) {
    // Once the code is here, draw at once: a lazy view suspends on its first render even then,
    // and every view suspended together would then be drawn together, in one long task.
    if (loaded) {
      const View = pick(loaded);
      return <View {...props} />;
    }
    const height = props.height ?? props.size ?? defaultHeight;
    return (
      <Suspense fallback={<div className="chart-box" style={{ height }} />}>
        <Loaded {...props} />
      </Suspense>
    );
  }
  LazyView.displayName = name;
  // Drawing a chart is costly; a page that re-renders for other reasons must not redraw them.
  return memo(LazyView);
}

export const EccentricityRtChart = lazyView<EccentricityRtChartProps>("EccentricityRtChart", (m) => m.EccentricityRtChart, 280);
export const TrialRtChart = lazyView<TrialRtChartProps>("TrialRtChart", (m) => m.TrialRtChart, 260);
export const RtHistogram = lazyView<RtHistogramProps>("RtHistogram", (m) => m.RtHistogram, 220);
export const SideRtChart = lazyView<SideChartProps>("SideRtChart", (m) => m.SideRtChart, 260);
export const SideDetectionChart = lazyView<SideChartProps>("SideDetectionChart", (m) => m.SideDetectionChart, 240);
export const VisualFieldMap = lazyView<VisualFieldMapProps>("VisualFieldMap", (m) => m.VisualFieldMap, 420);
