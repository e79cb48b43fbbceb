import { useNavigate } from "@tanstack/react-router";
import { useCallback } from "react";

declare module "@tanstack/history" {
  interface HistoryState {
    /** Opening the new-test page with this chooses the patient. */
    patientId?: string;
  }
}

/** Opens the new-test page with this patient already chosen. */
export function useRunTestFor() {
  const navigate = useNavigate();
  return useCallback((patientId: string) => navigate({ to: "/run-test", state: { patientId } }), [navigate]);
}
