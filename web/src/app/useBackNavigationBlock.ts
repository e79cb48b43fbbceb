import { useEffect } from "react";

/**
 * While active, the browser's back action stays on the current page: an extra history entry for
 * the same address (same state object, so the router sees no change) is stepped back onto on
 * every pop. Ending removes that entry again, leaving the history as it was.
 */
export function useBackNavigationBlock(active: boolean): void {
  useEffect(() => {
    if (!active) return;
    window.history.pushState(window.history.state, "", window.location.href);
    const stepForward = () => window.history.forward();
    window.addEventListener("popstate", stepForward);
    return () => {
      window.removeEventListener("popstate", stepForward);
      window.history.back();
    };
  }, [active]);
}
