import { lazy, Suspense } from "react";

// The shell seeds the built-in protocols from this feature at start; the page loads on first visit.
const Page = lazy(async () => ({ default: (await import("./ProtocolsPage")).ProtocolsPage }));

export function ProtocolsPage() {
  return (
    <Suspense fallback={<p className="muted">Loading…</p>}>
      <Page />
    </Suspense>
  );
}
