// The dashboard's two charts. Loaded on their own, so the figures above them show before the
// charting library has arrived.
import { type ReactNode, useEffect, useLayoutEffect, useRef, useState } from "react";
import { Bar, BarChart, CartesianGrid, Line, LineChart, Tooltip, XAxis, YAxis } from "recharts";
import { TEST_TYPES, type TestType } from "../../lib/records";
import { testTypeColors, testTypeLabels } from "../protocols";
import type { MonthQuality, WeekBucket } from "./analytics";

const margin = { top: 6, right: 6, bottom: 0, left: -18 };
const tick = { fontSize: 12 };
const tooltipStyle = {
  background: "var(--surface)",
  border: "1px solid var(--border)",
  borderRadius: 8,
  color: "var(--text)",
  fontSize: 13,
};

interface SizedChartProps {
  height: number;
  /** Called once the chart's drawing is in the page. */
  onDrawn?: () => void;
  children: (width: number) => ReactNode;
}

// Drawn at the width of its box, measured here: the library's own responsive box draws every
// chart a second time. onDrawn lets the page start the next chart in a task of its own, as two
// charts drawn together held the page for some 200 ms.
function SizedChart({ height, onDrawn, children }: SizedChartProps) {
  const box = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => {
    const element = box.current!;
    setWidth(Math.floor(element.clientWidth));
    const observer = new ResizeObserver(() => setWidth(Math.floor(element.clientWidth)));
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  useEffect(() => {
    if (onDrawn === undefined) return;
    const element = box.current!;
    let timer = 0;
    const check = () => {
      if (element.querySelector(".recharts-surface") === null) return false;
      timer = window.setTimeout(onDrawn, 0);
      return true;
    };
    if (check()) return () => clearTimeout(timer);
    const observer = new MutationObserver(() => {
      if (check()) observer.disconnect();
    });
    observer.observe(element, { childList: true, subtree: true });
    return () => {
      observer.disconnect();
      clearTimeout(timer);
    };
  }, [onDrawn]);
  return (
    <div ref={box} style={{ height }}>
      {width > 0 && children(width)}
    </div>
  );
}

// A plain legend: the library's own measures itself and draws the chart again.
function ChartLegend({ items }: { items: readonly { name: string; color: string }[] }) {
  return (
    <ul className="chart-legend">
      {items.map((item) => (
        <li key={item.name}>
          <span className="chart-legend__swatch" style={{ background: item.color }} />
          {item.name}
        </li>
      ))}
    </ul>
  );
}

const weeklySeries = TEST_TYPES.map((type) => ({ name: testTypeLabels[type], color: testTypeColors[type] }));

export function WeeklyChart({ weeks, onDrawn }: { weeks: WeekBucket[]; onDrawn?: () => void }) {
  return (
    <>
      <SizedChart height={240} onDrawn={onDrawn}>
        {(width) => (
          <BarChart width={width} height={240} data={weeks} margin={margin}>
            <CartesianGrid strokeDasharray="3 3" vertical={false} />
            <XAxis dataKey="label" tick={tick} />
            <YAxis allowDecimals={false} tick={tick} />
            <Tooltip
              contentStyle={tooltipStyle}
              cursor={{ fill: "var(--hover)" }}
              itemSorter={(item) => TEST_TYPES.indexOf(item.dataKey as TestType)}
            />
            {TEST_TYPES.map((type, i) => (
              <Bar
                key={type}
                dataKey={type}
                name={testTypeLabels[type]}
                stackId="sessions"
                fill={testTypeColors[type]}
                radius={i === TEST_TYPES.length - 1 ? [3, 3, 0, 0] : undefined}
                isAnimationActive={false}
              />
            ))}
          </BarChart>
        )}
      </SizedChart>
      <ChartLegend items={weeklySeries} />
    </>
  );
}

export const qualityLines = [
  { key: "flaggedPct", name: "Flagged sessions", color: "#d97706" },
  { key: "tiredPct", name: "Patient tired", color: "#7c3aed" },
] as const;

const percentOrDash = (value: unknown) => (typeof value === "number" ? `${value}%` : "—");

export function QualityChart({ months }: { months: MonthQuality[] }) {
  return (
    <>
      <SizedChart height={200}>
        {(width) => (
          <LineChart width={width} height={200} data={months} margin={margin}>
            <CartesianGrid strokeDasharray="3 3" vertical={false} />
            <XAxis dataKey="label" tick={tick} />
            <YAxis domain={[0, 100]} ticks={[0, 25, 50, 75, 100]} tickFormatter={(v: number) => `${v}%`} tick={tick} />
            <Tooltip contentStyle={tooltipStyle} formatter={percentOrDash} />
            {qualityLines.map((line) => (
              <Line
                key={line.key}
                dataKey={line.key}
                name={line.name}
                stroke={line.color}
                strokeWidth={2}
                connectNulls
                dot={{ r: 3 }}
                isAnimationActive={false}
              />
            ))}
          </LineChart>
        )}
      </SizedChart>
      <ChartLegend items={qualityLines} />
    </>
  );
}
