import { useNavigate } from "@tanstack/react-router";
import { useComparisonSession, usePatientSessions } from "../../api";
import type { Session, Trial } from "../../lib/records";
import { comparisonInsights, InsightList, sessionInsights } from "../insights";
import type { Readiness } from "../../domain/readiness";
import type { SessionSummary } from "../../domain/summary";
import { Button, Card, PageHeader, Tile, TileGrid } from "../../ui";
import { changeAgainstPre, changeText, changeTone } from "./newTest";

export interface TestSummaryStageProps {
  session: Session;
  summary: SessionSummary;
  trials: readonly Trial[];
  readiness: Readiness;
  aborted: boolean;
  onRunAnother: () => void;
}

const wholeMs = (value: number | null) => (value === null ? null : Math.round(value));

export function TestSummaryStage({ session, summary, trials, readiness, aborted, onRunAnother }: TestSummaryStageProps) {
  const navigate = useNavigate();
  const comparison = useComparisonSession({
    patientId: session.patient_id,
    testType: session.test_type,
    label: "pre",
    excludeSession: session.id,
    before: session.started_at,
  });
  const patientSessions = usePatientSessions(session.patient_id);

  const change = changeAgainstPre(session, summary, comparison.data);
  const notes = [
    ...sessionInsights(summary, trials, readiness),
    ...comparisonInsights({ session, summary }, patientSessions.data ?? []),
  ];

  return (
    <div className="new-test new-test--done">
      <PageHeader
        title={aborted ? "Test stopped early" : "Test complete"}
        subtitle={
          aborted
            ? "The trials completed before the test was stopped are saved."
            : "The session is saved. Here are the key figures."
        }
      />
      <TileGrid maxWidth={760}>
        <Tile value={wholeMs(summary.meanRtMs)} unit="ms" label="Mean reaction time" />
        <Tile value={wholeMs(summary.sdRtMs)} unit="ms" label="SD" />
        <Tile value={`${summary.nDetected} / ${summary.nMeasured}`} label="Stimuli detected" />
        {change !== null && (
          <Tile value={changeText(change)} label="Improvement since pre" tone={changeTone(change)} />
        )}
      </TileGrid>
      <Card
        title="Points to review"
        description="Things worth checking before you read the numbers."
        maxWidth={760}
        className="new-test__notes"
      >
        <InsightList insights={notes} />
      </Card>
      <div className="new-test__done-actions">
        <Button
          variant="primary"
          onClick={() => void navigate({ to: "/sessions/$id", params: { id: session.id } })}
        >
          View full results
        </Button>
        <Button onClick={() => void navigate({ to: "/patients/$id", params: { id: session.patient_id } })}>
          Done
        </Button>
        <Button onClick={onRunAnother}>Run another test</Button>
      </div>
    </div>
  );
}
