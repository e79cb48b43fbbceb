import { useId } from "react";
import "./toggle.css";

export interface ToggleProps {
  checked: boolean;
  onChange: (checked: boolean) => void;
  label?: string;
}

/** An on/off switch; a click on the track or on its label flips it. */
export function Toggle({ checked, onChange, label }: ToggleProps) {
  const labelId = useId();
  const flip = () => onChange(!checked);
  return (
    <span className="ui-toggle">
      <button
        type="button"
        role="switch"
        aria-checked={checked}
        aria-labelledby={label ? labelId : undefined}
        className={checked ? "ui-toggle__track ui-toggle__track--on" : "ui-toggle__track"}
        onClick={flip}
      >
        <span className="ui-toggle__thumb" />
      </button>
      {label && (
        <span id={labelId} className="ui-toggle__label" onClick={flip}>
          {label}
        </span>
      )}
    </span>
  );
}
