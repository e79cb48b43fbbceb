type Shape =
  | { kind: "path"; d: string }
  | { kind: "circle"; cx: number; cy: number; r: number; solid?: boolean }
  | { kind: "rect"; x: number; y: number; width: number; height: number; rx: number };

const path = (d: string): Shape => ({ kind: "path", d });
const circle = (cx: number, cy: number, r: number, solid = false): Shape => ({ kind: "circle", cx, cy, r, solid });
const rect = (x: number, y: number, width: number, height: number, rx = 1.5): Shape => ({
  kind: "rect",
  x,
  y,
  width,
  height,
  rx,
});

/** The icon set: shapes on a 24 by 24 box. */
export const iconPaths = {
  dashboard: [rect(3, 3, 8, 10), rect(13, 3, 8, 6), rect(13, 11, 8, 10), rect(3, 15, 8, 6)],
  patients: [
    circle(9, 8, 3.5),
    path("M2.5 20c0-3.6 2.9-6.5 6.5-6.5s6.5 2.9 6.5 6.5"),
    circle(17, 9, 2.5),
    path("M17 14c2.6 0 4.5 2.4 4.5 5.5"),
  ],
  play: [path("M7 4.8v14.4c0 .8.9 1.3 1.6.9l11.5-7.2c.6-.4.6-1.3 0-1.7L8.6 3.9C7.9 3.5 7 4 7 4.8z")],
  protocols: [path("M4 7h10M18 7h2"), circle(16, 7, 2), path("M4 17h2M10 17h10"), circle(8, 17, 2)],
  settings: [
    circle(12, 12, 3),
    path(
      "M18.9 9.4l2.2.3v4.6l-2.2.3-.2.4 1.4 1.9-3.3 3.3-1.9-1.4-.4.2-.3 2.2H9.7l-.3-2.2-.4-.2-1.9 1.4-3.3-3.3 " +
        "1.4-1.9-.2-.4-2.2-.3V9.7l2.2-.3.2-.4-1.4-1.9 3.3-3.3 1.9 1.4.4-.2.3-2.2h4.6l.3 2.2.4.2 1.9-1.4 3.3 3.3-1.4 1.9z",
    ),
  ],
  help: [circle(12, 12, 9), path("M9.6 9.3a2.5 2.5 0 0 1 4.9.7c0 1.7-2.5 2.2-2.5 4"), circle(12, 17, 1, true)],
  eye: [path("M2 12s3.6-7 10-7 10 7 10 7-3.6 7-10 7S2 12 2 12z"), circle(12, 12, 3)],
  minimize: [path("M5 12h14")],
  maximize: [rect(6, 6, 12, 12, 1)],
  restore: [rect(5, 9, 10, 10, 1), path("M9 9V5.8c0-.4.4-.8.8-.8h8.4c.4 0 .8.4.8.8v8.4c0 .4-.4.8-.8.8H15")],
  close: [path("M6 6l12 12M18 6L6 18")],
  chart: [path("M4 4v16h16"), path("M7.5 15l3.5-4 3 2.5L19 8")],
  copy: [rect(9, 9, 12, 12, 2), path("M5 15H4.5A1.5 1.5 0 0 1 3 13.5v-9A1.5 1.5 0 0 1 4.5 3h9A1.5 1.5 0 0 1 15 4.5V5")],
  check: [path("M5 12.5l4.5 4.5L19 7.5")],
  calendar: [rect(3.5, 5, 17, 16, 2), path("M8 3v4M16 3v4M3.5 10h17")],
  chevronLeft: [path("M15 6l-6 6 6 6")],
  chevronRight: [path("M9 6l6 6-6 6")],
} satisfies Record<string, Shape[]>;

export type IconName = keyof typeof iconPaths;

/** The one icon drawn as a filled glyph; all others are outlines. */
const filledIcons: ReadonlySet<string> = new Set<IconName>(["play"]);

export interface IconProps {
  name: IconName;
  size?: number;
  strokeWidth?: number;
  className?: string;
}

/** An icon of the set, drawn in the current text colour. An unknown name draws an empty box. */
export function Icon({ name, size = 18, strokeWidth = 1.8, className }: IconProps) {
  const shapes: Shape[] = Object.hasOwn(iconPaths, name) ? iconPaths[name] : [];
  const filled = filledIcons.has(name);
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      className={className}
      aria-hidden="true"
      fill={filled ? "currentColor" : "none"}
      stroke={filled ? "none" : "currentColor"}
      strokeWidth={filled ? undefined : strokeWidth}
      strokeLinecap="round"
      strokeLinejoin="round"
    >
      {shapes.map((s, i) => {
        switch (s.kind) {
          case "path":
            return <path key={i} d={s.d} />;
          case "circle":
            return <circle key={i} cx={s.cx} cy={s.cy} r={s.r} fill={s.solid ? "currentColor" : undefined} />;
          case "rect":
            return <rect key={i} x={s.x} y={s.y} width={s.width} height={s.height} rx={s.rx} />;
        }
      })}
    </svg>
  );
}
