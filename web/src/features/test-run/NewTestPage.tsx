import { useRouterState } from "@tanstack/react-router";
import { Button, Card, PageHeader } from "../../ui";
import { TestScreen } from "./TestScreen";
import { TestSetupForm } from "./TestSetupForm";
import { TestSummaryStage } from "./TestSummaryStage";
import { useTestRun } from "./useTestRun";
import { useTestSetup } from "./useTestSetup";
import "./testRun.css";

declare module "@tanstack/history" {
  interface HistoryState {
    /** Opening the new-test page with this chooses the patient. */
    patientId?: string;
  }
}

export function NewTestPage() {
  const preselected = useRouterState({ select: (s) => s.location.state.patientId });
  const setup = useTestSetup(typeof preselected === "string" ? preselected : "");
  const run = useTestRun();
  const { stage } = run;

  if (stage.kind === "running") {
    return (
      <TestScreen
        protocol={stage.definition}
        trials={stage.plan}
        calibration={stage.calibration}
        onFinished={run.onTestFinished}
      />
    );
  }

  if (stage.kind === "failed") {
    const count = stage.completion.trials.length;
    return (
      <div className="new-test">
        <PageHeader title="The results are not saved yet" />
        <Card tone="tinted" maxWidth={640}>
          <p>
            {count} trial {count === 1 ? "record" : "records"} could not be saved. They are kept on this page: try
            again before you leave it.
          </p>
          <pre className="new-test__code">{stage.error}</pre>
          <Button variant="primary" size="lg" disabled={run.completing} onClick={run.retry}>
            {run.completing ? "Saving…" : "Try saving again"}
          </Button>
        </Card>
      </div>
    );
  }

  if (stage.kind === "done") {
    return (
      <TestSummaryStage
        session={stage.session}
        summary={stage.summary}
        trials={stage.trials}
        readiness={stage.readiness}
        aborted={stage.aborted}
        onRunAnother={run.backToSetup}
      />
    );
  }

  return (
    <TestSetupForm
      setup={setup}
      starting={run.starting}
      startError={run.startError}
      onBegin={() => {
        const request = setup.runRequest();
        if (request !== null) void run.start(request);
      }}
    />
  );
}
