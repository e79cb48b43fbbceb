import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useCallback } from "react";
import { call, type CompleteSessionArgs, type ComparisonArgs } from "../lib/commands";
import type { SessionInput } from "../lib/records";
import { queryKeys } from "./queryKeys";

export function useAllSessions() {
  return useQuery({
    queryKey: queryKeys.allSessions(),
    queryFn: () => call("list_all_sessions"),
  });
}

export function usePatientSessions(patientId: string) {
  return useQuery({
    queryKey: queryKeys.patientSessions(patientId),
    queryFn: () => call("list_sessions_for_patient", { patientId }),
    enabled: patientId !== "",
  });
}

export function useSessionWithTrials(id: string) {
  return useQuery({
    queryKey: queryKeys.sessionWithTrials(id),
    queryFn: () => call("get_session_with_trials", { id }),
    enabled: id !== "",
  });
}

export function useComparisonSession(args: ComparisonArgs) {
  const { patientId, testType, label } = args;
  const excludeSession = args.excludeSession ?? null;
  const before = args.before ?? null;
  return useQuery({
    queryKey: queryKeys.comparison(args),
    queryFn: () => call("find_comparison_session", { patientId, testType, label, excludeSession, before }),
    enabled: patientId !== "" && testType !== "",
  });
}

/** Refreshes every read that depends on one patient's sessions; patient records stay cached. */
export function useInvalidateSessions() {
  const queryClient = useQueryClient();
  return useCallback(
    (patientId: string) =>
      Promise.all(
        [
          queryKeys.patientSessions(patientId),
          queryKeys.comparisons(),
          queryKeys.sessionsWithTrials(),
          queryKeys.allSessions(),
        ].map((queryKey) => queryClient.invalidateQueries({ queryKey })),
      ).then(() => undefined),
    [queryClient],
  );
}

export function createSession(input: SessionInput) {
  return call("create_session", { input });
}

export function completeSession(args: CompleteSessionArgs) {
  return call("complete_session", args);
}

export function discardSession(sessionId: string) {
  return call("discard_session", { sessionId });
}

/** The session as the store holds it now, with its trials; for checking what a failed call left behind. */
export function readSessionWithTrials(id: string) {
  return call("get_session_with_trials", { id });
}

/** Stores a recomputed summary text for a session; nothing cached depends on it at once. */
export function refreshSessionSummary(sessionId: string, summaryJson: string) {
  return call("refresh_session_summary", { sessionId, summaryJson });
}
