export const weekdayLabels = ["Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"] as const;

export const monthNames = [
  "January",
  "February",
  "March",
  "April",
  "May",
  "June",
  "July",
  "August",
  "September",
  "October",
  "November",
  "December",
] as const;

export const FIRST_YEAR = 1900;
export const DAY_CELLS = 42;

export interface YearMonth {
  year: number;
  /** 0-11 */
  month: number;
}

export interface DayOfMonth extends YearMonth {
  day: number;
}

export interface DayCell extends DayOfMonth {
  /** Outside the viewed month. */
  muted: boolean;
}

const pad2 = (n: number) => String(n).padStart(2, "0");

/** YYYY-MM-DD from a year, a month index 0-11 and a day. */
export function isoDate(year: number, month: number, day: number): string {
  return `${year}-${pad2(month + 1)}-${pad2(day)}`;
}

/** A date text as numbers (month 1-12, unchecked), or null when it is not YYYY-MM-DD. */
export function parseIsoDate(value: string | null | undefined): { year: number; month: number; day: number } | null {
  const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value ?? "");
  if (!m) return null;
  return { year: Number(m[1]), month: Number(m[2]), day: Number(m[3]) };
}

/** The month `step` months after (or before) the given one, across years. */
export function stepMonth({ year, month }: YearMonth, step: number): YearMonth {
  const sum = month + step;
  return { year: year + Math.floor(sum / 12), month: ((sum % 12) + 12) % 12 };
}

function utcDate(year: number, month: number, day: number): Date {
  const d = new Date(Date.UTC(2000, 0, 1));
  d.setUTCFullYear(year, month, day); // Date.UTC would map years 0-99 to 1900-1999
  return d;
}

function daysInMonth({ year, month }: YearMonth): number {
  return utcDate(year, month + 1, 0).getUTCDate();
}

/** The given day of a month, moved back to the month's last day when the month is shorter. */
export function dayIn(view: YearMonth, day: number): DayOfMonth {
  return { ...view, day: Math.min(Math.max(day, 1), daysInMonth(view)) };
}

/** The day `count` days after (or before) the given one, across months and years. */
export function addDays({ year, month, day }: DayOfMonth, count: number): DayOfMonth {
  const d = utcDate(year, month, day + count);
  return { year: d.getUTCFullYear(), month: d.getUTCMonth(), day: d.getUTCDate() };
}

/** The weekday counted from Monday: Monday 0 ... Sunday 6. */
export function weekdayFromMonday({ year, month, day }: DayOfMonth): number {
  return (utcDate(year, month, day).getUTCDay() + 6) % 7;
}

/** Six weeks from Monday: the tail of the previous month, the viewed month, the head of the next. */
export function monthGrid(view: YearMonth): DayCell[] {
  const lead = weekdayFromMonday({ ...view, day: 1 });
  const prev = stepMonth(view, -1);
  const next = stepMonth(view, 1);
  const prevDays = daysInMonth(prev);
  const cells: DayCell[] = [];
  for (let i = lead; i > 0; i--) cells.push({ ...prev, day: prevDays - i + 1, muted: true });
  const days = daysInMonth(view);
  for (let day = 1; day <= days; day++) cells.push({ ...view, day, muted: false });
  for (let day = 1; cells.length < DAY_CELLS; day++) cells.push({ ...next, day, muted: true });
  return cells;
}

export interface Rect {
  left: number;
  top: number;
  bottom: number;
}

export const POPOVER_WIDTH = 340;
export const POPOVER_GAP = 6;
export const WINDOW_MARGIN = 8;

/** Where the date pop-up goes: under the trigger, else above it, else clamped into the window. */
export function placePopover(
  trigger: Rect,
  popHeight: number,
  windowWidth: number,
  windowHeight: number,
): { left: number; top: number } {
  let left = trigger.left;
  if (left + POPOVER_WIDTH > windowWidth - WINDOW_MARGIN) left = windowWidth - POPOVER_WIDTH - WINDOW_MARGIN;
  if (left < WINDOW_MARGIN) left = WINDOW_MARGIN;
  const below = trigger.bottom + POPOVER_GAP;
  const above = trigger.top - POPOVER_GAP - popHeight;
  let top: number;
  if (below + popHeight <= windowHeight - WINDOW_MARGIN) top = below;
  else if (above >= WINDOW_MARGIN) top = above;
  else top = Math.max(WINDOW_MARGIN, windowHeight - WINDOW_MARGIN - popHeight);
  return { left, top };
}
