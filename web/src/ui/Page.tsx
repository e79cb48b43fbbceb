import type { ReactNode } from "react";
import "./page.css";

export interface PageHeaderProps {
  title: ReactNode;
  subtitle?: ReactNode;
  /** Buttons at the right end of the header. */
  actions?: ReactNode;
}

/** The title block at the top of a page. */
export function PageHeader({ title, subtitle, actions }: PageHeaderProps) {
  return (
    <header className="page-header">
      <div className="page-header__text">
        <h1 className="page-header__title">{title}</h1>
        {subtitle && <p className="page-header__subtitle">{subtitle}</p>}
      </div>
      {actions && <div className="page-header__actions">{actions}</div>}
    </header>
  );
}

export interface CardProps {
  /** Heading of the card. */
  title?: ReactNode;
  /** A muted line under the heading. */
  description?: ReactNode;
  /** "tinted" for a notice, "danger" for a failure. */
  tone?: "plain" | "tinted" | "danger";
  /** Caps the width in pixels (cards otherwise fill their column). */
  maxWidth?: number;
  className?: string;
  children?: ReactNode;
}

/** A bordered surface panel that groups one part of a page. Pop-ups inside it are not clipped. */
export function Card({ title, description, tone = "plain", maxWidth, className, children }: CardProps) {
  let cls = "card";
  if (tone !== "plain") cls += ` card--${tone}`;
  if (className) cls += ` ${className}`;
  return (
    <section className={cls} style={maxWidth ? { maxWidth } : undefined}>
      {title && <h2 className="card__title">{title}</h2>}
      {description && <p className="card__description">{description}</p>}
      {children}
    </section>
  );
}
