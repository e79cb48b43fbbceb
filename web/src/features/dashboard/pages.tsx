import { useEffect, useState } from "react";

// Other features import this one for its analytics; the page itself loads on first visit.
// Not through lazy and Suspense: React holds content back for 300 ms after showing a fallback,
// which delayed every first view of the start page by that much.
type PageModule = typeof import("./DashboardPage");

let loaded: PageModule | null = null;
const load = () =>
  import("./DashboardPage").then((m) => {
    loaded = m;
    return m;
  });

export function DashboardPage() {
  const [page, setPage] = useState(loaded);
  const [, setFailure] = useState<unknown>(null);
  useEffect(() => {
    if (page !== null) return;
    let live = true;
    load().then(
      (m) => live && setPage(m),
      // To the route's error view, as a failed lazy page would go.
      (error: unknown) =>
        live &&
        setFailure(() => {
          throw error;
        }),
    );
    return () => {
      live = false;
    };
  }, [page]);
  return page === null ? <p className="muted">Loading…</p> : <page.DashboardPage />;
}
