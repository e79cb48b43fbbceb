// The dashboard's two charts as plain SVG (see chartGeometry.ts for why).
import { type ReactNode, useEffect, useRef, useState } from "react";
import { TEST_TYPES } from "../../lib/records";
import { testTypeColors, testTypeLabels } from "../protocols";
import type { MonthQuality, WeekBucket } from "./analytics";
import {
  type Plot,
  bandCentre,
  labelStep,
  linePath,
  plotArea,
  roundedTopBar,
  wholeTicks,
  yScale,
} from "./chartGeometry";

const TICK_FONT_PX = 12;
// A month or "Oct 24" label at 12 px; close enough to decide whether labels crowd.
const approxLabelWidth = (labels: readonly string[]) => Math.max(0, ...labels.map((l) => l.length)) * 7;

/**
 * Gives its children the width of its box, and again whenever the box is resized. The first
 * measure comes from the observer too, so the chart is drawn in a task after the page's.
 */
function SizedChart({ height, children }: { height: number; children: (width: number) => ReactNode }) {
  const box = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(0);
  useEffect(() => {
    const element = box.current!;
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => setWidth(Math.floor(element.clientWidth)));
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return (
    <div ref={box} className="dash-chart" style={{ height }}>
      {width > 0 && children(width)}
    </div>
  );
}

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

interface AxesProps {
  plot: Plot;
  ticks: number[];
  y: (value: number) => number;
  tickText: (value: number) => string;
  labels: string[];
}

function Axes({ plot, ticks, y, tickText, labels }: AxesProps) {
  const band = (plot.x1 - plot.x0) / labels.length;
  const step = labelStep(band, approxLabelWidth(labels));
  return (
    <g fontSize={TICK_FONT_PX}>
      {ticks.map((t) => (
        <g key={t}>
          <line className="dash-chart__grid" x1={plot.x0} x2={plot.x1} y1={y(t)} y2={y(t)} strokeDasharray="3 3" />
          <text className="dash-chart__tick" x={plot.x0 - 8} y={y(t)} textAnchor="end" dominantBaseline="middle">
            {tickText(t)}
          </text>
        </g>
      ))}
      <line className="dash-chart__axis" x1={plot.x0} x2={plot.x0} y1={plot.y0} y2={plot.y1} />
      <line className="dash-chart__axis" x1={plot.x0} x2={plot.x1} y1={plot.y1} y2={plot.y1} />
      {labels.map((label, i) =>
        i % step === 0 ? (
          <text
            key={i}
            className="dash-chart__tick"
            x={bandCentre(plot, labels.length, i)}
            y={plot.y1 + 18}
            textAnchor="middle"
          >
            {label}
          </text>
        ) : null,
      )}
    </g>
  );
}

interface TooltipRow {
  name: string;
  value: string;
  color: string;
}

// Hover areas, one per band, with the values of the band under the pointer.
function BandTooltip({ plot, title, rows }: { plot: Plot; title: string[]; rows: (i: number) => TooltipRow[] }) {
  const [hovered, setHovered] = useState<number | null>(null);
  const n = title.length;
  const band = (plot.x1 - plot.x0) / n;
  return (
    <>
      {title.map((_, i) => (
        <rect
          key={i}
          className={hovered === i ? "dash-chart__cursor dash-chart__cursor--on" : "dash-chart__cursor"}
          x={plot.x0 + i * band}
          y={plot.y0}
          width={band}
          height={plot.y1 - plot.y0}
          onMouseEnter={() => setHovered(i)}
          onMouseLeave={() => setHovered((h) => (h === i ? null : h))}
        />
      ))}
      {hovered !== null && (
        <foreignObject
          x={Math.min(bandCentre(plot, n, hovered) + 12, plot.x1 - 180)}
          y={plot.y0 + 4}
          width={180}
          height={plot.y1 - plot.y0}
          pointerEvents="none"
        >
          <div className="dash-tooltip" role="tooltip">
            <div className="dash-tooltip__title">{title[hovered]}</div>
            {rows(hovered).map((row) => (
              <div key={row.name} style={{ color: row.color }}>
                {row.name}: {row.value}
              </div>
            ))}
          </div>
        </foreignObject>
      )}
    </>
  );
}

const weeklySeries = TEST_TYPES.map((type) => ({ type, name: testTypeLabels[type], color: testTypeColors[type] }));

export function WeeklyChart({ weeks }: { weeks: WeekBucket[] }) {
  return (
    <>
      <SizedChart height={240}>
        {(width) => {
          const plot = plotArea(width, 240);
          const ticks = wholeTicks(Math.max(...weeks.map((w) => TEST_TYPES.reduce((sum, t) => sum + w[t], 0))));
          const y = yScale(plot, ticks[ticks.length - 1]);
          const band = (plot.x1 - plot.x0) / weeks.length;
          const barWidth = band * 0.8;
          return (
            <svg width={width} height={240} role="img" aria-label="Completed sessions per week by test type">
              <Axes plot={plot} ticks={ticks} y={y} tickText={String} labels={weeks.map((w) => w.label)} />
              {weeks.map((week, i) => {
                const x = plot.x0 + i * band + (band - barWidth) / 2;
                let base = 0;
                return (
                  <g key={i}>
                    {weeklySeries.map(({ type, color }, s) => {
                      const count = week[type];
                      if (count === 0) return null;
                      const top = y(base + count);
                      const height = y(base) - top;
                      base += count;
                      return s === weeklySeries.length - 1 ? (
                        <path key={type} d={roundedTopBar(x, top, barWidth, height, 3)} fill={color} />
                      ) : (
                        <rect key={type} x={x} y={top} width={barWidth} height={height} fill={color} />
                      );
                    })}
                  </g>
                );
              })}
              <BandTooltip
                plot={plot}
                title={weeks.map((w) => `Week from ${w.label}`)}
                rows={(i) => weeklySeries.map(({ type, name, color }) => ({ name, color, value: String(weeks[i][type]) }))}
              />
            </svg>
          );
        }}
      </SizedChart>
      <ChartLegend items={weeklySeries} />
    </>
  );
}

export const qualityLines = [
  { key: "flaggedPct", name: "Flagged sessions", color: "#d97706" },
  { key: "tiredPct", name: "Patient tired", color: "#7c3aed" },
] as const;

const percentOrDash = (value: number | null) => (value === null ? "—" : `${value}%`);

export function QualityChart({ months }: { months: MonthQuality[] }) {
  return (
    <>
      <SizedChart height={200}>
        {(width) => {
          const plot = plotArea(width, 200);
          const ticks = [0, 25, 50, 75, 100];
          const y = yScale(plot, 100);
          return (
            <svg width={width} height={200} role="img" aria-label="Share of flagged sessions and of tired patients per month">
              <Axes plot={plot} ticks={ticks} y={y} tickText={(t) => `${t}%`} labels={months.map((m) => m.label)} />
              {qualityLines.map((line) => {
                const points = months.map((m, i) => ({
                  x: bandCentre(plot, months.length, i),
                  y: m[line.key] === null ? null : y(m[line.key]!),
                }));
                return (
                  <g key={line.key}>
                    <path d={linePath(points)} fill="none" stroke={line.color} strokeWidth={2} />
                    {points.map((p, i) =>
                      p.y === null ? null : (
                        <circle key={i} className="dash-chart__dot" cx={p.x} cy={p.y} r={3} stroke={line.color} />
                      ),
                    )}
                  </g>
                );
              })}
              <BandTooltip
                plot={plot}
                title={months.map((m) => m.label)}
                rows={(i) =>
                  qualityLines.map((line) => ({ name: line.name, color: line.color, value: percentOrDash(months[i][line.key]) }))
                }
              />
            </svg>
          );
        }}
      </SizedChart>
      <ChartLegend items={qualityLines} />
    </>
  );
}
