import { lazyPage } from "../../ui";

// The shell seeds the built-in protocols from this feature at start; the page loads on first visit.
export const ProtocolsPage = lazyPage(async () => (await import("./ProtocolsPage")).ProtocolsPage, "Loading…");
