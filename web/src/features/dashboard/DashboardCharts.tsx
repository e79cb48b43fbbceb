// The dashboard's two charts. Loaded on their own, so the figures above them show before the
// charting library has arrived.
import {
  Bar,
  BarChart,
  CartesianGrid,
  Legend,
  Line,
  LineChart,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from "recharts";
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

export const qualityLines = [
  { key: "flaggedPct", name: "Flagged sessions", color: "#d97706" },
  { key: "tiredPct", name: "Patient tired", color: "#7c3aed" },
] as const;

export function WeeklyChart({ weeks }: { weeks: WeekBucket[] }) {
  return (
    <ResponsiveContainer width="100%" height={240}>
      <BarChart data={weeks} margin={margin}>
        <CartesianGrid strokeDasharray="3 3" vertical={false} />
        <XAxis dataKey="label" tick={tick} />
        <YAxis allowDecimals={false} tick={tick} />
        <Tooltip
          contentStyle={tooltipStyle}
          cursor={{ fill: "var(--hover)" }}
          itemSorter={(item) => TEST_TYPES.indexOf(item.dataKey as TestType)}
        />
        <Legend wrapperStyle={{ fontSize: 13 }} itemSorter={null} />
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
    </ResponsiveContainer>
  );
}

const percentOrDash = (value: unknown) => (typeof value === "number" ? `${value}%` : "—");

export function QualityChart({ months }: { months: MonthQuality[] }) {
  return (
    <ResponsiveContainer width="100%" height={200}>
      <LineChart data={months} margin={margin}>
        <CartesianGrid strokeDasharray="3 3" vertical={false} />
        <XAxis dataKey="label" tick={tick} />
        <YAxis domain={[0, 100]} ticks={[0, 25, 50, 75, 100]} tickFormatter={(v: number) => `${v}%`} tick={tick} />
        <Tooltip contentStyle={tooltipStyle} formatter={percentOrDash} />
        <Legend wrapperStyle={{ fontSize: 13 }} itemSorter={null} />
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
    </ResponsiveContainer>
  );
}
