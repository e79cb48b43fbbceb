/** The muted line a chart view shows in place of a chart with too little data. */
export function ChartMessage({ children }: { children: string }) {
  return <p className="chart-message muted">{children}</p>;
}
