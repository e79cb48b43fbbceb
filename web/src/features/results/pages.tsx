import { lazyPage } from "../../ui";

// The page is loaded on first visit: it pulls in the report and export code, which nothing else
// on the first screen needs, and importing it here would tie this feature to theirs.
export const SessionResultsPage = lazyPage(async () => (await import("./SessionResultsPage")).SessionResultsPage, "Loading the session…");
