import { type KeyboardEvent, type PointerEvent, useEffect, useRef, useState } from "react";
import type { Session } from "../../../lib/records";
import { trendPoints } from "./chartData";
import { ChartMessage } from "./ChartMessage";
import { useChartColors } from "./chartTheme";
import { monotonePath, TICK_FONT_PX, TICK_SIZE, trendLayout } from "./trendLayout";
import "./trendChart.css";

export interface RtTrendChartProps {
  sessions: readonly Session[];
  height?: number;
}

const DOT_RADIUS = 4;

// Drawn as plain SVG of its own: the charting library drew each trend several times over while
// it first appeared, most of 100 ms a chart, and a patient page holds one per test type.
export function RtTrendChart({ sessions, height = 240 }: RtTrendChartProps) {
  const colors = useChartColors();
  const box = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(0);
  const [active, setActive] = useState<number | null>(null);
  const points = trendPoints(sessions);
  // The box exists only once two points can be drawn; observe it from then on.
  const drawn = points.length >= 2;

  useEffect(() => {
    const element = box.current;
    if (!element || typeof ResizeObserver === "undefined") return;
    // The observer reports the width once laid out and after every change, without asking for it.
    const observer = new ResizeObserver(([entry]) => setWidth(Math.floor(entry.contentRect.width)));
    observer.observe(element);
    return () => observer.disconnect();
  }, [drawn]);

  if (!drawn) return <ChartMessage>Two or more completed sessions are needed to show a trend.</ChartMessage>;

  const layout = trendLayout(width, height, points.map((p) => p.date), points.map((p) => p.meanRt));
  const { plot, xs, labelled, ticks, y } = layout;
  const line = monotonePath(points.map((p, i) => [xs[i], y(p.meanRt)] as const));

  const nearest = (clientX: number, svg: SVGSVGElement) => {
    const px = clientX - svg.getBoundingClientRect().left;
    let best = 0;
    for (let i = 1; i < xs.length; i++) if (Math.abs(xs[i] - px) < Math.abs(xs[best] - px)) best = i;
    return best;
  };
  const onPointerMove = (e: PointerEvent<SVGSVGElement>) => setActive(nearest(e.clientX, e.currentTarget));
  const onKeyDown = (e: KeyboardEvent<SVGSVGElement>) => {
    const step = e.key === "ArrowRight" ? 1 : e.key === "ArrowLeft" ? -1 : 0;
    if (step === 0) return;
    e.preventDefault();
    setActive((i) => Math.min(points.length - 1, Math.max(0, (i ?? (step > 0 ? -1 : points.length)) + step)));
  };

  const shown = active === null ? null : points[active];
  const tipLeft = active === null ? 0 : xs[active] + 12;
  return (
    <div ref={box} className="chart-box trend-chart" style={{ height }}>
      {width > 0 && (
        <svg
          width={width}
          height={height}
          className="trend-chart__svg"
          role="img"
          aria-label={`Mean reaction time of ${points.length} sessions, ${points[0].date} to ${points[points.length - 1].date}`}
          tabIndex={0}
          onPointerMove={onPointerMove}
          onPointerLeave={() => setActive(null)}
          onFocus={() => setActive((i) => i ?? points.length - 1)}
          onBlur={() => setActive(null)}
          onKeyDown={onKeyDown}
        >
          <g stroke={colors.border} strokeDasharray="3 3">
            {ticks.map((t) => (
              <line key={t} x1={plot.left} x2={plot.right} y1={y(t)} y2={y(t)} />
            ))}
          </g>
          <g stroke={colors.borderStrong} fill="none">
            <path d={`M${plot.left},${plot.top}V${plot.bottom}H${plot.right}`} />
            {ticks.map((t) => (
              <line key={t} x1={plot.left - TICK_SIZE} x2={plot.left} y1={y(t)} y2={y(t)} />
            ))}
            {labelled.map((i) => (
              <line key={i} x1={xs[i]} x2={xs[i]} y1={plot.bottom} y2={plot.bottom + TICK_SIZE} />
            ))}
          </g>
          <g fill={colors.muted} fontSize={TICK_FONT_PX}>
            {ticks.map((t) => (
              <text key={t} x={plot.left - TICK_SIZE - 2} y={y(t)} dy="0.355em" textAnchor="end">
                {`${t} ms`}
              </text>
            ))}
            {labelled.map((i) => (
              <text key={i} x={xs[i]} y={plot.bottom + TICK_SIZE + 2} dy="0.71em" textAnchor="middle" className="trend-chart__date">
                {points[i].date}
              </text>
            ))}
          </g>
          {active !== null && (
            <line x1={xs[active]} x2={xs[active]} y1={plot.top} y2={plot.bottom} stroke={colors.borderStrong} />
          )}
          <path className="trend-chart__line" d={line} fill="none" stroke={colors.primary} strokeWidth={2} />
          <g fill={colors.primary}>
            {points.map((p, i) => (
              <circle key={i} className="trend-chart__dot" cx={xs[i]} cy={y(p.meanRt)} r={DOT_RADIUS} />
            ))}
          </g>
          {active !== null && <circle cx={xs[active]} cy={y(points[active].meanRt)} r={6} fill={colors.primary} stroke={colors.surface} strokeWidth={2} />}
        </svg>
      )}
      {shown && (
        <div
          className="trend-chart__tip"
          role="status"
          style={{
            top: Math.max(0, y(shown.meanRt) - 64),
            ...(tipLeft + 200 > width ? { right: width - xs[active!] + 12 } : { left: tipLeft }),
            background: colors.surface,
            border: `1px solid ${colors.borderStrong}`,
            color: colors.text,
          }}
        >
          <strong>{`${shown.date} (${shown.label})`}</strong>
          <span>{`Mean RT : ${shown.meanRt} ms`}</span>
        </div>
      )}
    </div>
  );
}
