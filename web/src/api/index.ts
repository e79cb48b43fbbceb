import { QueryClient } from "@tanstack/react-query";

export { queryKeys } from "./queryKeys";
export * from "./protocols";
export * from "./patients";
export * from "./sessions";
export * from "./settings";
export * from "./files";

/** The page's one cache. Mutations keep the library's own defaults. */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: { refetchOnWindowFocus: false, staleTime: 30_000, retry: 1 },
    },
  });
}
