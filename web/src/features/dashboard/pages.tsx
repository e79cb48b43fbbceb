import { lazy, Suspense } from "react";

// Other features import this one for its analytics; the page itself loads on first visit.
const Page = lazy(async () => ({ default: (await import("./DashboardPage")).DashboardPage }));

export function DashboardPage() {
  return (
    <Suspense fallback={<p className="muted">Loading…</p>}>
      <Page />
    </Suspense>
  );
}
