import type { ReactNode } from "react";
import "./table.css";

/**
 * A full-width table in a bordered surface; rows with `className="data-table__row--link"` show that
 * they open something. The body scrolls sideways on a narrow window rather than squeezing columns.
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
