import { lazy, Suspense } from "react";

// Loaded on first visit, like every page that is not the first screen.
const Page = lazy(async () => ({ default: (await import("./ComparePage")).ComparePage }));

export function ComparePage() {
  return (
    <Suspense fallback={<p className="muted">Loading the two sessions…</p>}>
      <Page />
    </Suspense>
  );
}
