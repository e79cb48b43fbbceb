import type { Patient } from "../lib/records";

// "Last, First", without the separator when one part is empty.
export function patientDisplayName(patient: Pick<Patient, "first_name" | "last_name">): string {
  const joined = `${patient.last_name}, ${patient.first_name}`;
  if (joined.startsWith(", ")) return joined.slice(2);
  if (joined.endsWith(", ")) return joined.slice(0, -2);
  return joined;
}
