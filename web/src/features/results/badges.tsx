import { Link } from "@tanstack/react-router";
import type { Patient } from "../../lib/records";
import { patientDisplayName } from "../patients";
import "./badges.css";
import { outcomeText, POST_LABEL, PRE_LABEL } from "./display";

/** The session label as stored; pre and post each have a look of their own. */
export function SessionLabelBadge({ label }: { label: string }) {
  const tone = label === PRE_LABEL ? "pre" : label === POST_LABEL ? "post" : "other";
  return <span className={`badge badge--${tone}`}>{label}</span>;
}

export function StatusBadge({ status }: { status: string }) {
  return <span className="badge badge--warning">{status.replaceAll("_", " ")}</span>;
}

export function OutcomeBadge({ outcome }: { outcome: string }) {
  return <span className={`badge badge--outcome-${outcome}`}>{outcomeText(outcome)}</span>;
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
