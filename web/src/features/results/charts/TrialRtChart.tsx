import { useState } from "react";
import { CartesianGrid, ReferenceLine, Scatter, ScatterChart, usePlotArea, useXAxisScale, useYAxisScale, XAxis, YAxis } from "recharts";
import type { Trial } from "../../../lib/records";
import { niceCeiling, nearestPoint, trialAxisTicks, trialPoints, type TrialPoint } from "./chartData";
import { ChartBox, ChartMessage, CHART_MARGIN, axisTick } from "./ChartFrame";
import { type ChartColors, useChartColors } from "./chartTheme";

export interface TrialRtChartProps {
  trials: readonly Trial[];
  meanRtMs: number | null;
  height?: number;
}

const POINT_RADIUS = 3.5;

// The library's own scatter series costs about a quarter of a second for a thousand trials,
// which freezes the window; the points are drawn here as one path on the library's axes, with a
// hover read-out of the nearest trial in place of its tooltip.
function PointCloud({ points, colors }: { points: readonly TrialPoint[]; colors: ChartColors }) {
  const x = useXAxisScale();
  const y = useYAxisScale();
  const area = usePlotArea();
  const [hover, setHover] = useState<TrialPoint | null>(null);
  if (!x || !y || !area) return null;
  const r = POINT_RADIUS;
  let d = "";
  for (const p of points) {
    const cx = x(p.trial);
    const cy = y(p.rt);
    if (cx === undefined || cy === undefined) continue;
    d += `M${cx - r},${cy}a${r},${r} 0 1,0 ${2 * r},0a${r},${r} 0 1,0 ${-2 * r},0`;
  }
  let readout = null;
  if (hover) {
    const hx = x(hover.trial) ?? 0;
    const hy = y(hover.rt) ?? 0;
    const left = hx + 128 > area.x + area.width ? hx - 128 - 8 : hx + 8;
    readout = (
      <g pointerEvents="none">
        <circle cx={hx} cy={hy} r={r + 2} fill="none" stroke={colors.text} strokeWidth={1.5} />
        <rect x={left} y={Math.max(area.y, hy - 44)} width={128} height={40} rx={8} fill={colors.surface} stroke={colors.borderStrong} />
        <text x={left + 10} y={Math.max(area.y, hy - 44) + 17} fontSize={13} fontWeight={600} fill={colors.text}>
          Trial {hover.trial}
        </text>
        <text x={left + 10} y={Math.max(area.y, hy - 44) + 33} fontSize={13} fill={colors.text}>
          {hover.rt} ms
        </text>
      </g>
    );
  }
  return (
    <g>
      <path d={d} fill={colors.primary} />
      <rect
        x={area.x}
        y={area.y}
        width={area.width}
        height={area.height}
        fill="transparent"
        onMouseMove={(e) => {
          const box = e.currentTarget.getBoundingClientRect();
          const px = area.x + ((e.clientX - box.left) / box.width) * area.width;
          const py = area.y + ((e.clientY - box.top) / box.height) * area.height;
          setHover(nearestPoint(points, (p) => [x(p.trial) ?? 0, y(p.rt) ?? 0], px, py));
        }}
        onMouseLeave={() => setHover(null)}
      />
      {readout}
    </g>
  );
}

const noShape = () => <g />;

export function TrialRtChart({ trials, meanRtMs, height = 260 }: TrialRtChartProps) {
  const colors = useChartColors();
  const points = trialPoints(trials);
  if (points.length === 0) return <ChartMessage>No answered trials to show.</ChartMessage>;
  let lastTrial = 1;
  let slowest = 0;
  for (const p of points) {
    lastTrial = Math.max(lastTrial, p.trial);
    slowest = Math.max(slowest, p.rt);
  }
  const top = niceCeiling(Math.max(slowest, meanRtMs ?? 0));
  return (
    <ChartBox height={height}>
      {() => (
        <ScatterChart margin={CHART_MARGIN}>
          <CartesianGrid strokeDasharray="3 3" vertical={false} stroke={colors.border} />
          <XAxis
            type="number"
            dataKey="trial"
            domain={[1, lastTrial]}
            allowDecimals={false}
            ticks={trialAxisTicks(lastTrial)}
            interval={0}
            tick={axisTick(colors, { endsAt: lastTrial })}
            stroke={colors.borderStrong}
          />
          <YAxis
            type="number"
            dataKey="rt"
            domain={[0, top]}
            width={70}
            interval={0}
            tick={axisTick(colors, { unit: " ms" })}
            stroke={colors.borderStrong}
          />
          {/* Two invisible corner points give the axes their scales; the trials are the cloud. */}
          <Scatter data={[{ trial: 1, rt: 0 }, { trial: lastTrial, rt: top }]} shape={noShape} legendType="none" tooltipType="none" isAnimationActive={false} />
          <PointCloud points={points} colors={colors} />
          {meanRtMs !== null && (
            <ReferenceLine
              y={meanRtMs}
              stroke={colors.primary}
              strokeDasharray="6 4"
              label={{ value: "mean", position: "insideTopRight", fill: colors.primary, fontSize: 12 }}
            />
          )}
        </ScatterChart>
      )}
    </ChartBox>
  );
}
