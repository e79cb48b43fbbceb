import type { ButtonHTMLAttributes } from "react";
import "./button.css";

export type ButtonVariant = "primary" | "secondary" | "danger" | "plain";
export type ButtonSize = "sm" | "md" | "lg";

/** The class list of a button look, for links and labels that should look like a button. */
export function buttonClass(variant: ButtonVariant = "secondary", size: ButtonSize = "md", extra?: string): string {
  let cls = `btn btn--${variant}`;
  if (size !== "md") cls += ` btn--${size}`;
  return extra ? `${cls} ${extra}` : cls;
}

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  /** primary: the one main action; secondary: others; danger: destroys data; plain: a quiet text button. */
  variant?: ButtonVariant;
  size?: ButtonSize;
}

/** A button in the kit's look; type "button" unless told otherwise, so it never submits a form by accident. */
export function Button({ variant, size, className, type = "button", ...rest }: ButtonProps) {
  return <button type={type} className={buttonClass(variant, size, className)} {...rest} />;
}
