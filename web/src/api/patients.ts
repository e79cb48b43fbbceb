import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { call } from "../lib/commands";
import type { PatientInput } from "../lib/records";
import { queryKeys } from "./queryKeys";

export function usePatients(includeArchived = false) {
  return useQuery({
    queryKey: queryKeys.patientList(includeArchived),
    queryFn: () => call("list_patients", { includeArchived }),
  });
}

export function usePatient(id: string) {
  return useQuery({
    queryKey: queryKeys.patient(id),
    queryFn: () => call("get_patient", { id }),
    enabled: id !== "",
  });
}

export function useCreatePatient() {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: (input: PatientInput) => call("create_patient", { input }),
    onSuccess: () => queryClient.invalidateQueries({ queryKey: queryKeys.patientLists() }),
  });
}

export function useUpdatePatient() {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: ({ id, input }: { id: string; input: PatientInput }) => call("update_patient", { id, input }),
    // The record the store answered with names the row that changed.
    onSuccess: (patient) =>
      Promise.all([
        queryClient.invalidateQueries({ queryKey: queryKeys.patientLists() }),
        queryClient.invalidateQueries({ queryKey: queryKeys.patient(patient.id) }),
      ]),
  });
}

export function useArchivePatient() {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: ({ id, archived }: { id: string; archived: boolean }) => call("archive_patient", { id, archived }),
    onSuccess: (_none, { id }) =>
      Promise.all([
        queryClient.invalidateQueries({ queryKey: queryKeys.patientLists() }),
        queryClient.invalidateQueries({ queryKey: queryKeys.patient(id) }),
      ]),
  });
}
