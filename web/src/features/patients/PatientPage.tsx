import { useNavigate, useParams } from "@tanstack/react-router";
import { useState } from "react";
import { usePatient, usePatientSessions } from "../../api";
import { errorText } from "../../lib/bridge";
import { startedAtMinute } from "../../domain/dates";
import { Badge, Button, Card, DataTable, ErrorLine, Icon, OpenRow, PageHeader } from "../../ui";
import { testTypeLabel } from "../protocols";
import { RtTrendChart, SessionLabelBadge, SessionStatusBadge } from "../results";
import { patientDisplayName } from "../../domain/names";
import {
  completedSessions,
  patientSummaryLine,
  progressGroups,
  type ProgressGroup,
  sessionMeanRtText,
} from "./patientSessions";
import { PatientFormDialog } from "./PatientFormDialog";
import { useRunTestFor } from "./runTest";
import "./patients.css";

function ProgressCharts({ groups }: { groups: ProgressGroup[] }) {
  return groups.map((group) => (
    <div key={group.testType} className="patient-progress">
      <h3 className="patient-progress__caption">{testTypeLabel(group.testType)}</h3>
      <RtTrendChart sessions={group.sessions} />
    </div>
  ));
}

export function PatientPage() {
  const { id = "" } = useParams({ strict: false }) as { id?: string };
  const patient = usePatient(id);
  const sessionsQuery = usePatientSessions(id);
  const [editing, setEditing] = useState(false);
  const navigate = useNavigate();
  const runTestFor = useRunTestFor();

  if (patient.error) return <ErrorLine>Could not load this patient: {errorText(patient.error)}</ErrorLine>;
  // The page is drawn once, with its sessions: meanwhile it would read as a patient without any.
  // A first failure stops the wait, since a failed load counts as no sessions.
  const sessionsDue = sessionsQuery.isPending && sessionsQuery.failureCount === 0;
  if (!patient.data || sessionsDue) return <p className="muted">Loading patient…</p>;

  const record = patient.data;
  // A failed load of the sessions reads as no sessions.
  const sessions = sessionsQuery.error ? [] : (sessionsQuery.data ?? []);
  const completed = completedSessions(sessions);
  const groups = completed.length >= 2 ? progressGroups(sessions) : [];

  return (
    <div className="patient-page stack">
      <PageHeader
        title={
          <>
            {patientDisplayName(record)}
            {record.archived && (
              <span className="patients-table__badge">
                <Badge>archived</Badge>
              </span>
            )}
          </>
        }
        subtitle={patientSummaryLine(record, completed.length)}
        actions={
          <>
            <Button onClick={() => setEditing(true)}>Edit</Button>
            <Button variant="primary" onClick={() => runTestFor(record.id)}>
              <Icon name="play" size={14} />
              Run a test
            </Button>
          </>
        }
      />

      {record.notes !== "" && (
        <Card title="Notes">
          <p className="patient-notes">{record.notes}</p>
        </Card>
      )}

      {completed.length >= 2 && (
        <Card title="Progress" description="Mean reaction time of each completed session, oldest first.">
          {groups.length === 0 && <p className="muted">A trend needs two completed sessions of the same test.</p>}
          <ProgressCharts groups={groups} />
        </Card>
      )}

      <Card title="Sessions">
        {sessions.length === 0 ? (
          <p className="muted">No tests yet. Use “Run a test” to start the first one.</p>
        ) : (
          <DataTable
            head={
              <tr>
                <th>Date (UTC)</th>
                <th>Test</th>
                <th>Label</th>
                <th>Status</th>
                <th className="data-table__end">Mean RT</th>
              </tr>
            }
          >
            {sessions.map((session) => (
              <OpenRow key={session.id} onOpen={() => navigate({ to: "/sessions/$id", params: { id: session.id } })}>
                <td className="data-table__num">{startedAtMinute(session.started_at)}</td>
                <td>{testTypeLabel(session.test_type)}</td>
                <td>
                  <SessionLabelBadge label={session.session_label} />
                </td>
                <td>
                  <SessionStatusBadge status={session.status} />
                </td>
                <td className="data-table__end data-table__num">{sessionMeanRtText(session)}</td>
              </OpenRow>
            ))}
          </DataTable>
        )}
      </Card>

      {editing && <PatientFormDialog patient={record} onClose={() => setEditing(false)} />}
    </div>
  );
}
