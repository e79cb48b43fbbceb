export { ComparePage } from "./pages";
export { ComparisonRow, type ComparisonRowProps } from "./ComparisonRow";
export { pairProblem, rowChange, type PairProblem, type RowChange } from "./pairCheck";
