import { lazyPage } from "../../ui";

// Loaded on first visit, like every page that is not the first screen.
export const ComparePage = lazyPage(async () => (await import("./ComparePage")).ComparePage, "Loading the two sessions…");
