import { lazyPage } from "../../ui";

// Other features import this one for its analytics; the page itself loads on first visit.
export const DashboardPage = lazyPage(async () => (await import("./DashboardPage")).DashboardPage, "Loading…");
