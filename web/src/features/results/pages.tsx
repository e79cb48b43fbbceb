import { lazy, Suspense } from "react";

// The page is loaded on first visit: it pulls in the report and export code, which nothing else
// on the first screen needs, and importing it here would tie this feature to theirs.
const Page = lazy(async () => ({ default: (await import("./SessionResultsPage")).SessionResultsPage }));

export function SessionResultsPage() {
  return (
    <Suspense fallback={<p className="muted">Loading the session…</p>}>
      <Page />
    </Suspense>
  );
}
