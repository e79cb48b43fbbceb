import { type ComponentType, type ReactElement, lazy, Suspense } from "react";

export type LazyPage = (() => ReactElement) & { preload: () => Promise<void> };

/**
 * A page whose code loads on first visit. The router calls `preload` before it shows the route,
 * so the page appears as soon as its code is in: once a fallback is on screen React keeps it for
 * at least 300 ms, which on the first screen was most of the start-up time.
 */
export function lazyPage(load: () => Promise<ComponentType>, fallback: string): LazyPage {
  let Loaded: ComponentType | null = null;
  let loading: Promise<void> | null = null;
  const preload = () =>
    (loading ??= load().then(
      (component) => {
        Loaded = component;
      },
      (error: unknown) => {
        loading = null;
        throw error;
      },
    ));
  const Suspended = lazy(async () => {
    await preload();
    return { default: Loaded! };
  });
  function Page(): ReactElement {
    if (Loaded) return <Loaded />;
    return (
      <Suspense fallback={<p className="muted">{fallback}</p>}>
        <Suspended />
      </Suspense>
    );
  }
  return Object.assign(Page, { preload });
}
