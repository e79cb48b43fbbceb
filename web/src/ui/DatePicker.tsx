import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent as ReactKeyboardEvent } from "react";
import { createPortal } from "react-dom";
import { Icon } from "./Icon";
import { PopupTrigger, Select, type SelectOption } from "./Select";
import { overlayRoot } from "./portal";
import {
  FIRST_YEAR,
  POPOVER_WIDTH,
  addDays,
  dayIn,
  isoDate,
  monthGrid,
  monthNames,
  parseIsoDate,
  placePopover,
  stepMonth,
  weekdayFromMonday,
  weekdayLabels,
  type DayOfMonth,
  type YearMonth,
} from "./dates";
import "./datePicker.css";

export interface DatePickerProps {
  /** YYYY-MM-DD, or null or empty for no date. */
  value: string | null | undefined;
  onChange: (value: string | null) => void;
  placeholder?: string;
  /** Id of the trigger button, for a field label. */
  id?: string;
}

const DEFAULT_DAY: DayOfMonth = { year: 1990, month: 0, day: 1 };

const TABBABLE = 'button:not([disabled]):not([tabindex="-1"]), input:not([disabled])';

const monthOptions: SelectOption<string>[] = monthNames.map((name, i) => ({ value: String(i), label: name }));

function yearOptions(): SelectOption<string>[] {
  const years: SelectOption<string>[] = [];
  for (let y = new Date().getFullYear(); y >= FIRST_YEAR; y--) years.push({ value: String(y), label: String(y) });
  return years;
}

/** Where a key moves the grid's keyboard day, or null for a key the grid leaves alone. */
function dayAfterKey(day: DayOfMonth, e: ReactKeyboardEvent): DayOfMonth | null {
  switch (e.key) {
    case "ArrowLeft":
      return addDays(day, -1);
    case "ArrowRight":
      return addDays(day, 1);
    case "ArrowUp":
      return addDays(day, -7);
    case "ArrowDown":
      return addDays(day, 7);
    case "Home":
      return addDays(day, -weekdayFromMonday(day));
    case "End":
      return addDays(day, 6 - weekdayFromMonday(day));
    case "PageUp":
      return dayIn(stepMonth(day, e.shiftKey ? -12 : -1), day.day);
    case "PageDown":
      return dayIn(stepMonth(day, e.shiftKey ? 12 : 1), day.day);
    default:
      return null;
  }
}

/**
 * A date field with a month calendar pop-up, used in place of a native date input. The pop-up
 * takes the focus when it opens and keeps Tab inside it; the arrows, Home/End and Page Up/Down move
 * the day, Enter picks it, Escape gives the focus back to the field.
 */
export function DatePicker({ value, onChange, placeholder = "Pick a date", id }: DatePickerProps) {
  const parsed = parseIsoDate(value);
  // The month number is unchecked: step by zero to bring it into 0-11.
  const dateMonth = parsed ? stepMonth({ year: parsed.year, month: parsed.month - 1 }, 0) : null;
  const dateDay = parsed && dateMonth ? dayIn(dateMonth, parsed.day) : null;

  const [open, setOpen] = useState(false);
  // The day that holds the keyboard focus in the grid; its month is the month on view.
  const [cursor, setCursor] = useState<DayOfMonth>(dateDay ?? DEFAULT_DAY);
  const [pos, setPos] = useState<{ left: number; top: number } | null>(null);
  const triggerRef = useRef<HTMLButtonElement>(null);
  const popRef = useRef<HTMLDivElement>(null);
  const focusCursor = useRef(false);
  const view: YearMonth = { year: cursor.year, month: cursor.month };
  const placed = pos !== null;

  const showMonth = (next: YearMonth) => setCursor((c) => dayIn(next, c.day));

  const toggle = () => {
    if (open) {
      setOpen(false);
      return;
    }
    if (dateDay) setCursor(dateDay);
    setPos(null);
    focusCursor.current = true;
    setOpen(true);
  };

  useLayoutEffect(() => {
    if (!open) return;
    const place = () => {
      const trigger = triggerRef.current?.getBoundingClientRect();
      if (!trigger) return;
      const measured = popRef.current?.offsetHeight ?? 0;
      setPos(placePopover(trigger, measured > 0 ? measured : 340, window.innerWidth, window.innerHeight));
    };
    place();
    window.addEventListener("scroll", place, true);
    window.addEventListener("resize", place);
    return () => {
      window.removeEventListener("scroll", place, true);
      window.removeEventListener("resize", place);
    };
  }, [open]);

  // Only once placed: a pop-up still hidden for measuring cannot take the focus.
  useEffect(() => {
    if (!open || !placed || !focusCursor.current) return;
    focusCursor.current = false;
    popRef.current?.querySelector<HTMLElement>('.ui-date__grid [tabindex="0"]')?.focus();
  }, [open, placed, cursor]);

  useEffect(() => {
    if (!open) return;
    const onPress = (e: MouseEvent) => {
      const t = e.target as Node;
      if (!triggerRef.current?.contains(t) && !popRef.current?.contains(t)) setOpen(false);
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== "Escape") return;
      e.preventDefault();
      setOpen(false);
      triggerRef.current?.focus();
    };
    document.addEventListener("mousedown", onPress);
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("mousedown", onPress);
      document.removeEventListener("keydown", onKey);
    };
  }, [open]);

  const pick = (next: string | null) => {
    onChange(next);
    setOpen(false);
    triggerRef.current?.focus();
  };

  const onGridKey = (e: ReactKeyboardEvent) => {
    const next = dayAfterKey(cursor, e);
    if (!next) return;
    e.preventDefault();
    focusCursor.current = true;
    setCursor(next);
  };

  // The pop-up lies outside the field's dialog or form in the document: Tab goes round inside it.
  const keepTabInside = (e: ReactKeyboardEvent) => {
    if (e.key !== "Tab" || !popRef.current) return;
    const items = Array.from(popRef.current.querySelectorAll<HTMLElement>(TABBABLE));
    if (items.length === 0) return;
    const at = items.indexOf(document.activeElement as HTMLElement);
    const next = e.shiftKey ? (at <= 0 ? items.length - 1 : at - 1) : at === items.length - 1 ? 0 : at + 1;
    e.preventDefault();
    e.stopPropagation();
    items[next].focus();
  };

  const label = dateDay && parsed ? `${parsed.day} ${monthNames[dateDay.month]} ${dateDay.year}` : null;

  return (
    <>
      <PopupTrigger
        ref={triggerRef}
        id={id}
        open={open}
        text={label}
        placeholder={placeholder}
        icon="calendar"
        iconSize={15}
        iconClass="ui-date__icon"
        className="ui-date__trigger"
        aria-haspopup="dialog"
        onClick={toggle}
      />
      {open &&
        createPortal(
          <div
            ref={popRef}
            className="ui-date__popover"
            role="dialog"
            aria-label="Choose a date"
            style={{ left: pos?.left ?? 0, top: pos?.top ?? 0, width: POPOVER_WIDTH, visibility: pos ? undefined : "hidden" }}
            onKeyDown={keepTabInside}
          >
            <div className="ui-date__header">
              <button
                type="button"
                className="ui-date__nav"
                aria-label="Previous month"
                onClick={() => showMonth(stepMonth(view, -1))}
              >
                <Icon name="chevronLeft" size={16} />
              </button>
              <Select
                className="ui-date__month"
                aria-label="Month"
                value={String(view.month)}
                options={monthOptions}
                onChange={(m) => showMonth({ ...view, month: Number(m) })}
              />
              <Select
                className="ui-date__year"
                aria-label="Year"
                searchable
                value={String(view.year)}
                placeholder={String(view.year)}
                options={yearOptions()}
                onChange={(y) => showMonth({ ...view, year: Number(y) })}
              />
              <button
                type="button"
                className="ui-date__nav"
                aria-label="Next month"
                onClick={() => showMonth(stepMonth(view, 1))}
              >
                <Icon name="chevronRight" size={16} />
              </button>
            </div>
            <div className="ui-date__dow" aria-hidden="true">
              {weekdayLabels.map((d) => (
                <span key={d}>{d}</span>
              ))}
            </div>
            <div className="ui-date__grid" onKeyDown={onGridKey}>
              {monthGrid(view).map((cell) => {
                const selected =
                  !cell.muted &&
                  dateDay !== null &&
                  cell.year === dateDay.year &&
                  cell.month === dateDay.month &&
                  cell.day === parsed?.day;
                const isCursor = !cell.muted && cell.day === cursor.day;
                let cls = "ui-date__day";
                if (cell.muted) cls += " ui-date__day--muted";
                if (selected) cls += " ui-date__day--sel";
                const iso = isoDate(cell.year, cell.month, cell.day);
                return (
                  <button
                    key={iso}
                    type="button"
                    className={cls}
                    tabIndex={isCursor ? 0 : -1}
                    aria-label={`${cell.day} ${monthNames[cell.month]} ${cell.year}`}
                    aria-pressed={selected}
                    onClick={() => pick(iso)}
                  >
                    {cell.day}
                  </button>
                );
              })}
            </div>
            {parsed && (
              <div className="ui-date__footer">
                <button type="button" className="ui-date__clear" onClick={() => pick(null)}>
                  Clear date
                </button>
              </div>
            )}
          </div>,
          overlayRoot(),
        )}
    </>
  );
}
