import type { ReactNode } from "react";
import "./field.css";

/** A line that reports a failure; renders nothing when there is no message. */
export function ErrorLine({ children }: { children?: ReactNode }) {
  if (children === null || children === undefined || children === false || children === "") return null;
  return (
    <p className="error-line" role="alert">
      {children}
    </p>
  );
}

export interface FieldProps {
  label: ReactNode;
  /** Id of the control inside, so the label points at it. */
  htmlFor?: string;
  /** A muted help line under the control. */
  hint?: ReactNode;
  /** The error line under the control; none when empty. */
  error?: ReactNode;
  /** Caps the width in pixels. */
  maxWidth?: number;
  children: ReactNode;
}

/** A form field: its label above the control, then a hint or an error line under it. */
export function Field({ label, htmlFor, hint, error, maxWidth, children }: FieldProps) {
  const hasError = error !== null && error !== undefined && error !== false && error !== "";
  return (
    <div className={hasError ? "field field--error" : "field"} style={maxWidth ? { maxWidth } : undefined}>
      <label className="field__label" htmlFor={htmlFor}>
        {label}
      </label>
      {children}
      {hint && !hasError && <p className="field__hint">{hint}</p>}
      <ErrorLine>{error}</ErrorLine>
    </div>
  );
}
