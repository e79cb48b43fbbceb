import { lazy, Suspense } from "react";

// The shell imports this feature for the test-running flag; the page itself loads on first visit
// so the first screen never waits for it.
const Page = lazy(async () => ({ default: (await import("./NewTestPage")).NewTestPage }));

export function NewTestPage() {
  return (
    <Suspense fallback={<p className="muted">Loading…</p>}>
      <Page />
    </Suspense>
  );
}
