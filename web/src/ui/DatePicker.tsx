import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { Icon } from "./Icon";
import { PopupTrigger, Select, type SelectOption } from "./Select";
import { overlayRoot } from "./portal";
import {
  FIRST_YEAR,
  POPOVER_WIDTH,
  isoDate,
  monthGrid,
  monthNames,
  parseIsoDate,
  placePopover,
  stepMonth,
  weekdayLabels,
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

const DEFAULT_VIEW: YearMonth = { year: 1990, month: 0 };

const monthOptions: SelectOption<string>[] = monthNames.map((name, i) => ({ value: String(i), label: name }));

function yearOptions(): SelectOption<string>[] {
  const years: SelectOption<string>[] = [];
  for (let y = new Date().getFullYear(); y >= FIRST_YEAR; y--) years.push({ value: String(y), label: String(y) });
  return years;
}

/** A date field with a month calendar pop-up, used in place of a native date input. */
export function DatePicker({ value, onChange, placeholder = "Pick a date", id }: DatePickerProps) {
  const parsed = parseIsoDate(value);
  // The month number is unchecked: step by zero to bring it into 0-11.
  const dateMonth = parsed ? stepMonth({ year: parsed.year, month: parsed.month - 1 }, 0) : null;

  const [open, setOpen] = useState(false);
  const [view, setView] = useState<YearMonth>(dateMonth ?? DEFAULT_VIEW);
  const [pos, setPos] = useState<{ left: number; top: number } | null>(null);
  const triggerRef = useRef<HTMLButtonElement>(null);
  const popRef = useRef<HTMLDivElement>(null);

  const toggle = () => {
    if (open) {
      setOpen(false);
      return;
    }
    if (dateMonth) setView(dateMonth);
    setPos(null);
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

  const label = parsed && dateMonth ? `${parsed.day} ${monthNames[dateMonth.month]} ${dateMonth.year}` : null;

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
          >
            <div className="ui-date__header">
              <button
                type="button"
                className="ui-date__nav"
                aria-label="Previous month"
                onClick={() => setView((v) => stepMonth(v, -1))}
              >
                <Icon name="chevronLeft" size={16} />
              </button>
              <Select
                className="ui-date__month"
                aria-label="Month"
                value={String(view.month)}
                options={monthOptions}
                onChange={(m) => setView((v) => ({ ...v, month: Number(m) }))}
              />
              <Select
                className="ui-date__year"
                aria-label="Year"
                searchable
                value={String(view.year)}
                placeholder={String(view.year)}
                options={yearOptions()}
                onChange={(y) => setView((v) => ({ ...v, year: Number(y) }))}
              />
              <button
                type="button"
                className="ui-date__nav"
                aria-label="Next month"
                onClick={() => setView((v) => stepMonth(v, 1))}
              >
                <Icon name="chevronRight" size={16} />
              </button>
            </div>
            <div className="ui-date__dow">
              {weekdayLabels.map((d) => (
                <span key={d}>{d}</span>
              ))}
            </div>
            <div className="ui-date__grid">
              {monthGrid(view).map((cell) => {
                const selected =
                  !cell.muted &&
                  parsed !== null &&
                  dateMonth !== null &&
                  cell.year === dateMonth.year &&
                  cell.month === dateMonth.month &&
                  cell.day === parsed.day;
                let cls = "ui-date__day";
                if (cell.muted) cls += " ui-date__day--muted";
                if (selected) cls += " ui-date__day--sel";
                const iso = isoDate(cell.year, cell.month, cell.day);
                return (
                  <button
                    key={iso}
                    type="button"
                    className={cls}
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
