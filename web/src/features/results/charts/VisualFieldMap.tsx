import type { Trial } from "../../../lib/records";
import { ChartMessage } from "./ChartFrame";
import { scaleColor, useChartColors } from "./chartTheme";
import { detectionStep, fieldCells, fieldGeometry, rtStepper, type FieldMapMode } from "./fieldMap";

export interface VisualFieldMapProps {
  trials: readonly Trial[];
  mode?: FieldMapMode;
  size?: number;
}

const DISC_RADIUS = 15;

export function VisualFieldMap({ trials, mode = "detection", size = 420 }: VisualFieldMapProps) {
  const colors = useChartColors();
  const cells = fieldCells(trials);
  if (cells.length === 0) return <ChartMessage>No grid locations to map.</ChartMessage>;
  const geometry = fieldGeometry(cells, size);
  const { centre: c, outer } = geometry;
  const stepOf = mode === "rt" ? rtStepper(cells) : detectionStep;
  return (
    <svg
      className="field-map"
      viewBox={`0 0 ${size} ${size}`}
      width={size}
      height={size}
      role="img"
      aria-label={mode === "rt" ? "Reaction time by location" : "Detection by location"}
    >
      {geometry.rings.map((ring) => (
        <circle key={ring.eccentricityDeg} cx={c} cy={c} r={ring.radius} fill="none" stroke={colors.borderStrong} strokeWidth={1} />
      ))}
      <line x1={c - outer} y1={c} x2={c + outer} y2={c} stroke={colors.border} strokeWidth={1} />
      <line x1={c} y1={c - outer} x2={c} y2={c + outer} stroke={colors.border} strokeWidth={1} />
      <text x={c} y={c + 4} fontSize={13} textAnchor="middle" fill={colors.text}>
        +
      </text>
      {cells.map((cell) => {
        const { x, y } = geometry.place(cell);
        const meanText = cell.meanRt === null ? "" : `, mean ${Math.round(cell.meanRt)} ms`;
        const label = mode === "rt" ? (cell.meanRt === null ? "✕" : String(Math.round(cell.meanRt))) : `${cell.hits}/${cell.n}`;
        return (
          <g key={`${cell.eccentricityDeg}|${cell.angleDeg}`}>
            <title>{`${cell.eccentricityDeg}° at ${cell.angleDeg}°: ${cell.hits} of ${cell.n} seen${meanText}`}</title>
            <circle cx={x} cy={y} r={DISC_RADIUS} fill={scaleColor(colors, stepOf(cell))} stroke={colors.surface} strokeWidth={1.5} />
            <text x={x} y={y + 3.5} fontSize={10} fontWeight={600} textAnchor="middle" fill="#ffffff">
              {label}
            </text>
          </g>
        );
      })}
      {geometry.rings.map((ring) => (
        <text
          key={ring.eccentricityDeg}
          x={c + ring.radius + 4}
          y={c - 4}
          fontSize={11}
          fill={colors.muted}
          stroke={colors.surface}
          strokeWidth={3}
          strokeLinejoin="round"
          paintOrder="stroke"
        >
          {ring.eccentricityDeg}°
        </text>
      ))}
    </svg>
  );
}
