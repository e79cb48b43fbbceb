import type { ReactNode } from "react";
import "./table.css";

/**
 * A full-width table in a bordered surface; its `OpenRow`s show that they open something. The body scrolls sideways on a narrow window rather than squeezing columns.
 */
export function DataTable({ head, children }: { head: ReactNode; children: ReactNode }) {
  return (
    <div className="data-table-wrap">
      <table className="data-table">
        <thead>{head}</thead>
        <tbody>{children}</tbody>
      </table>
    </div>
  );
}

/**
 * A row that opens something on a click or on Enter while the row itself has the focus (Enter on
 * a button inside it belongs to the button).
 */
export function OpenRow({
  onOpen,
  className = "data-table__row--link",
  children,
}: {
  onOpen: () => void;
  className?: string;
  children: ReactNode;
}) {
  return (
    <tr
      className={className}
      tabIndex={0}
      onClick={onOpen}
      onKeyDown={(e) => {
        if (e.key === "Enter" && e.target === e.currentTarget) onOpen();
      }}
    >
      {children}
    </tr>
  );
}
