import { roundHalfAwayFromZero } from "../../lib/rounding";
import { rowChange } from "./pairCheck";

export interface ComparisonRowProps {
  label: string;
  a: number | null;
  b: number | null;
  lowerIsBetter: boolean;
}

const ms = (value: number | null) => (value === null ? "—" : `${roundHalfAwayFromZero(value)} ms`);

/** One statistic before and after, with its change coloured by whether it is better. */
export function ComparisonRow({ label, a, b, lowerIsBetter }: ComparisonRowProps) {
  const change = rowChange(a, b, lowerIsBetter);
  return (
    <tr>
      <th scope="row">{label}</th>
      <td className="num">{ms(a)}</td>
      <td className="num">{ms(b)}</td>
      <td className={change.tone === "none" ? "num" : `num compare-change--${change.tone}`}>{change.text}</td>
    </tr>
  );
}
