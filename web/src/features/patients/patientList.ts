import type { Patient, PatientInput } from "../../lib/records";
import { foldForSearch } from "../../domain/names";

/** The search box's rule: "first last" or the chart id contains the trimmed text, in any case or accent. */
export function patientMatches(patient: Patient, search: string): boolean {
  const needle = foldForSearch(search.trim());
  if (needle === "") return true;
  const name = foldForSearch(`${patient.first_name} ${patient.last_name}`);
  return name.includes(needle) || foldForSearch(patient.external_id ?? "").includes(needle);
}

/** Keeps the store's order. */
export function filterPatients(patients: readonly Patient[], search: string): Patient[] {
  return patients.filter((p) => patientMatches(p, search));
}

export type EmptyListReason = "no-match" | "none-including-archived" | "no-patients";

/** Which empty-state text the list shows, when nothing is left to show. */
export function emptyListReason(search: string, showArchived: boolean): EmptyListReason {
  if (search.trim() !== "") return "no-match";
  return showArchived ? "none-including-archived" : "no-patients";
}

/** The form's starting values: a new patient's blanks, or the patient's own. Nothing is trimmed. */
export function initialPatientForm(patient: Patient | null): PatientInput {
  return {
    external_id: patient?.external_id ?? null,
    first_name: patient?.first_name ?? "",
    last_name: patient?.last_name ?? "",
    dob: patient?.dob ?? null,
    notes: patient?.notes ?? "",
  };
}

/** An emptied chart id is no chart id, not an empty one. */
export function chartIdValue(text: string): string | null {
  return text === "" ? null : text;
}
