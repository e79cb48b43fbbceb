import "./segmentedControl.css";
export interface SegmentedOption<V extends string | number> {
  value: V;
  label: string;
}

export interface SegmentedControlProps<V extends string | number> {
  value: V;
  options: readonly SegmentedOption<V>[];
  onChange: (value: V) => void;
  /** Stretch to the full width, the items sharing it equally. */
  fill?: boolean;
  "aria-label"?: string;
}

/** A row of mutually exclusive option buttons, used in place of radio buttons. */
export function SegmentedControl<V extends string | number>({
  value,
  options,
  onChange,
  fill = false,
  "aria-label": ariaLabel,
}: SegmentedControlProps<V>) {
  return (
    <div className={fill ? "ui-segmented ui-segmented--fill" : "ui-segmented"} role="radiogroup" aria-label={ariaLabel}>
      {options.map((o) => {
        const on = o.value === value;
        return (
          <button
            key={String(o.value)}
            type="button"
            role="radio"
            aria-checked={on}
            className={on ? "ui-segmented__item ui-segmented__item--on" : "ui-segmented__item"}
            onClick={() => onChange(o.value)}
          >
            {o.label}
          </button>
        );
      })}
    </div>
  );
}
