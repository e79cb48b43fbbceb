import { useEffect, useId, useRef, useState, type ButtonHTMLAttributes, type KeyboardEvent, type Ref } from "react";
import { Icon, type IconName } from "./Icon";
import "./select.css";

export interface SelectOption<V> {
  value: V;
  label: string;
  /** Secondary text, shown muted beside the label and searched with it. */
  hint?: string;
}

export interface SelectProps<V> {
  value: V | null | undefined;
  options: readonly SelectOption<V>[];
  onChange: (value: V) => void;
  placeholder?: string;
  disabled?: boolean;
  /** Shows a search box above the list. */
  searchable?: boolean;
  /** How the search compares texts: applied to both sides; lower case by default. */
  fold?: (text: string) => string;
  /** Id of the trigger button, for a field label. */
  id?: string;
  className?: string;
  "aria-label"?: string;
}

const lowerCase = (text: string) => text.toLowerCase();

/** Whether an option passes the search query (label and hint together, both sides folded alike). */
export function optionMatches(option: SelectOption<unknown>, query: string, fold = lowerCase): boolean {
  if (query === "") return true;
  const text = `${option.label} ${option.hint ?? ""}`;
  return fold(text).includes(fold(query));
}

interface TriggerProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  ref?: Ref<HTMLButtonElement>;
  open: boolean;
  /** The chosen value's text; the placeholder shows while it is null. */
  text: string | null;
  placeholder: string;
  icon: IconName;
  iconSize: number;
  iconClass?: string;
}

/** The closed face of a pop-up control, shared by the select and the date field. */
export function PopupTrigger({ open, text, placeholder, icon, iconSize, iconClass, className, ...rest }: TriggerProps) {
  let cls = open ? "ui-select__trigger ui-select__trigger--open" : "ui-select__trigger";
  if (className) cls += ` ${className}`;
  return (
    <button type="button" className={cls} aria-expanded={open} {...rest}>
      <span className={text !== null ? "ui-select__value" : "ui-select__value ui-select__placeholder"}>
        {text ?? placeholder}
      </span>
      <Icon name={icon} size={iconSize} className={iconClass ? `ui-select__chevron ${iconClass}` : "ui-select__chevron"} />
    </button>
  );
}

/** A list box with optional search, used in place of a native select. */
export function Select<V>({
  value,
  options,
  onChange,
  placeholder = "Choose…",
  disabled = false,
  searchable = false,
  fold,
  id,
  className,
  "aria-label": ariaLabel,
}: SelectProps<V>) {
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const [active, setActive] = useState(0);
  const rootRef = useRef<HTMLDivElement>(null);
  const triggerRef = useRef<HTMLButtonElement>(null);
  const searchRef = useRef<HTMLInputElement>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const listId = useId();

  const chosenIndex = options.findIndex((o) => o.value === value);
  const chosen = chosenIndex >= 0 ? options[chosenIndex] : undefined;
  const shown = options.filter((o) => optionMatches(o, query, fold));

  const openList = () => {
    setQuery("");
    setActive(Math.max(chosenIndex, 0));
    setOpen(true);
  };

  const closeList = () => {
    setOpen(false);
    // The search box goes away with the list: keep keyboard focus on the control.
    if (rootRef.current?.contains(document.activeElement)) triggerRef.current?.focus();
  };

  const choose = (option: SelectOption<V>) => {
    onChange(option.value);
    closeList();
  };

  useEffect(() => {
    if (!open || !searchable) return;
    const frame = requestAnimationFrame(() => searchRef.current?.focus());
    return () => cancelAnimationFrame(frame);
  }, [open, searchable]);

  useEffect(() => {
    if (!open) return;
    const onPress = (e: MouseEvent) => {
      if (!rootRef.current?.contains(e.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [open]);

  useEffect(() => {
    if (!open) return;
    const el = listRef.current?.querySelector<HTMLElement>(`[data-index="${active}"]`);
    el?.scrollIntoView?.({ block: "nearest" });
  }, [open, active]);

  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (disabled) return;
    if (!open) {
      if (e.key === "Enter" || e.key === " " || e.key === "ArrowDown") {
        e.preventDefault();
        openList();
      }
      return;
    }
    switch (e.key) {
      case "Escape":
        e.preventDefault();
        // Only the list closes, not a dialog the select sits in.
        e.stopPropagation();
        closeList();
        break;
      case "ArrowDown":
        e.preventDefault();
        setActive((i) => Math.min(i + 1, Math.max(shown.length - 1, 0)));
        break;
      case "ArrowUp":
        e.preventDefault();
        setActive((i) => Math.max(i - 1, 0));
        break;
      case "Enter": {
        e.preventDefault();
        const option = shown[active];
        if (option) choose(option);
        break;
      }
    }
  };

  return (
    <div ref={rootRef} className={className ? `ui-select ${className}` : "ui-select"} onKeyDown={onKeyDown}>
      <PopupTrigger
        ref={triggerRef}
        id={id}
        open={open}
        text={chosen ? chosen.label : null}
        placeholder={placeholder}
        icon="chevronRight"
        iconSize={14}
        aria-haspopup="listbox"
        aria-controls={listId}
        aria-label={ariaLabel}
        disabled={disabled}
        onClick={() => (open ? closeList() : openList())}
      />
      {open && (
        <div className="ui-select__popover" role="listbox" id={listId}>
          {searchable && (
            <input
              ref={searchRef}
              className="ui-select__search"
              type="search"
              placeholder="Search…"
              aria-label="Search"
              value={query}
              onChange={(e) => {
                setQuery(e.target.value);
                setActive(0);
              }}
            />
          )}
          <div className="ui-select__list" ref={listRef}>
            {shown.length === 0 ? (
              <div className="ui-select__empty">No matches</div>
            ) : (
              shown.map((option, i) => {
                const isChosen = option === chosen;
                let cls = "ui-select__option";
                if (i === active) cls += " ui-select__option--active";
                if (isChosen) cls += " ui-select__option--selected";
                return (
                  <div
                    key={i}
                    className={cls}
                    role="option"
                    aria-selected={isChosen}
                    data-index={i}
                    onMouseMove={() => setActive(i)}
                    onMouseDown={(e) => e.preventDefault()}
                    onClick={() => choose(option)}
                  >
                    <span className="ui-select__label">
                      {option.label}
                      {option.hint !== undefined && option.hint !== "" && (
                        <span className="ui-select__hint">{option.hint}</span>
                      )}
                    </span>
                    {isChosen && <Icon name="check" size={14} className="ui-select__check" />}
                  </div>
                );
              })
            )}
          </div>
        </div>
      )}
    </div>
  );
}
