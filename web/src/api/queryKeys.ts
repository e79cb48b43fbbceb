// Cache identities. Invalidation works by leading part, so each group a mutation refreshes as a
// whole has a leading word of its own, and no group's word begins another group's identity.
import type { ComparisonArgs } from "../lib/commands";

export const queryKeys = {
  protocols: () => ["protocols"] as const,

  patientLists: () => ["patients"] as const,
  patientList: (includeArchived: boolean) => ["patients", includeArchived] as const,
  patientRecords: () => ["patient"] as const,
  patient: (id: string) => ["patient", id] as const,

  allSessions: () => ["sessions", "all"] as const,
  patientSessions: (patientId: string) => ["patient-sessions", patientId, "sessions"] as const,
  sessionsWithTrials: () => ["session-with-trials"] as const,
  sessionWithTrials: (id: string) => ["session-with-trials", id] as const,
  comparisons: () => ["comparison"] as const,
  comparison: (args: ComparisonArgs) =>
    [
      "comparison",
      args.patientId,
      args.testType,
      args.label,
      args.excludeSession ?? null,
      args.before ?? null,
    ] as const,

  dataFilePath: () => ["data-file-path"] as const,

  settings: () => ["settings"] as const,
  setting: (key: string) => ["settings", key] as const,
};
