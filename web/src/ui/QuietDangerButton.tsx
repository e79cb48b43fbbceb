import { Button, type ButtonProps } from "./Button";
import "./quietDanger.css";

/** A secondary button in the danger colour: for an action that removes something from view, one step from the main ones. */
export function QuietDangerButton({ className, ...rest }: Omit<ButtonProps, "variant">) {
  return <Button variant="secondary" className={className ? `btn--quiet-danger ${className}` : "btn--quiet-danger"} {...rest} />;
}
