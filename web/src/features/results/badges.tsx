import { Link } from "@tanstack/react-router";
import type { Patient } from "../../lib/records";
import { Badge } from "../../ui";
import { patientDisplayName } from "../../domain/names";
import { outcomeText, outcomeTone, sessionLabelTone, sessionStatusBadge } from "./display";

/** The session label as stored; pre and post each have a look of their own. */
export function SessionLabelBadge({ label }: { label: string }) {
  return <Badge tone={sessionLabelTone(label)}>{label}</Badge>;
}

export function SessionStatusBadge({ status }: { status: string }) {
  const { text, tone } = sessionStatusBadge(status);
  return <Badge tone={tone}>{text}</Badge>;
}

export function OutcomeBadge({ outcome }: { outcome: string }) {
  return <Badge tone={outcomeTone(outcome)}>{outcomeText(outcome)}</Badge>;
}

/** The patient's name as a link to their page, then a separator; nothing until the record loads. */
export function PatientLink({ patient }: { patient: Patient | undefined }) {
  if (!patient) return null;
  return (
    <>
      <Link to="/patients/$id" params={{ id: patient.id }}>
        {patientDisplayName(patient)}
      </Link>
      {" · "}
    </>
  );
}
