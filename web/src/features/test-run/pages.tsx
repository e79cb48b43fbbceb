import { lazyPage } from "../../ui";

// The shell imports this feature for the test-running flag; the page itself loads on first visit
// so the first screen never waits for it.
export const NewTestPage = lazyPage(async () => (await import("./NewTestPage")).NewTestPage, "Loading…");
