import { useNavigate } from "@tanstack/react-router";
import { useState } from "react";
import { usePatients } from "../../api";
import { errorText } from "../../lib/bridge";
import type { Patient } from "../../lib/records";
import { Badge, Button, DataTable, ErrorLine, OpenRow, PageHeader, Toggle } from "../../ui";
import { countOf } from "../../lib/wording";
import { patientDisplayName } from "../../domain/names";
import { emptyListReason, filterPatients, type EmptyListReason } from "./patientList";
import { PatientFormDialog } from "./PatientFormDialog";
import "./patients.css";

const emptyTexts: Record<EmptyListReason, string> = {
  "no-match": "No patient matches this search. Check the spelling, or search by chart ID.",
  "none-including-archived": "There are no patients yet, active or archived.",
  "no-patients": "No patients yet. Register your first patient to start testing.",
};

type DialogTarget = { kind: "none" } | { kind: "new" } | { kind: "edit"; patient: Patient };

export function PatientListPage() {
  const [search, setSearch] = useState("");
  const [showArchived, setShowArchived] = useState(false);
  const [dialog, setDialog] = useState<DialogTarget>({ kind: "none" });
  const patients = usePatients(showArchived);
  const navigate = useNavigate();
  const loaded = patients.data ?? [];
  const shown = filterPatients(loaded, search);

  const open = (patient: Patient) => navigate({ to: "/patients/$id", params: { id: patient.id } });

  return (
    <div className="patients-page">
      <PageHeader
        title="Patients"
        subtitle={countOf(loaded.length, "patient")}
        actions={
          <Button variant="primary" onClick={() => setDialog({ kind: "new" })}>
            + New Patient
          </Button>
        }
      />
      <div className="patients-tools">
        <input
          type="search"
          className="patients-tools__search"
          placeholder="Search by name or chart ID"
          aria-label="Search patients"
          value={search}
          onChange={(e) => setSearch(e.target.value)}
        />
        <Toggle checked={showArchived} onChange={setShowArchived} label="Show archived patients" />
      </div>

      {patients.error && <ErrorLine>Could not load the patients: {errorText(patients.error)}</ErrorLine>}
      {patients.isLoading && <p className="muted">Loading patients…</p>}
      {!patients.isLoading && shown.length === 0 && !patients.error && (
        <p className="patients-empty">{emptyTexts[emptyListReason(search, showArchived)]}</p>
      )}
      {shown.length > 0 && (
        <DataTable
          head={
            <tr>
              <th>Name</th>
              <th>Chart ID</th>
              <th>Date of birth</th>
              <th>Registered</th>
              <th aria-label="Actions" />
            </tr>
          }
        >
          {shown.map((patient) => (
            <OpenRow key={patient.id} onOpen={() => open(patient)}>
              <td className="patients-table__name">
                <div className="patients-table__name-row">
                  <span className="patients-table__clip" title={patientDisplayName(patient)}>
                    {patientDisplayName(patient)}
                  </span>
                  {patient.archived && <Badge>archived</Badge>}
                </div>
              </td>
              <td className="patients-table__chart">
                <span className="patients-table__clip" title={patient.external_id ?? undefined}>
                  {patient.external_id ?? "—"}
                </span>
              </td>
              <td className="data-table__num">{patient.dob ?? "—"}</td>
              <td className="data-table__num">{patient.created_at.slice(0, 10)}</td>
              <td className="data-table__end" onClick={(e) => e.stopPropagation()}>
                <Button size="sm" variant="plain" onClick={() => setDialog({ kind: "edit", patient })}>
                  Edit
                </Button>
              </td>
            </OpenRow>
          ))}
        </DataTable>
      )}

      {dialog.kind !== "none" && (
        <PatientFormDialog patient={dialog.kind === "edit" ? dialog.patient : null} onClose={() => setDialog({ kind: "none" })} />
      )}
    </div>
  );
}
