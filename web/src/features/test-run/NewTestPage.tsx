import { useNavigate, useRouter, useRouterState } from "@tanstack/react-router";
import { useEffect, useId, useMemo, useRef, useState } from "react";
import {
  completeSession,
  createSession,
  useInvalidateSessions,
  usePatientSessions,
  usePatients,
  useProtocols,
  useSetting,
  useComparisonSession,
} from "../../api";
import { errorText } from "../../lib/bridge";
import { call } from "../../lib/commands";
import type { Session, SessionLabel, Trial } from "../../lib/records";
import { formatLength, unitLabels } from "../../domain/units";
import { type CalibrationValue } from "../geometry";
import { patientDisplayName } from "../../domain/names";
import { testTypeLabel, type ProtocolDefinition } from "../protocols";
import { fatigueLabels, readinessConcern, type Readiness } from "../../domain/readiness";
import { serializeSummary, summarizeSession, type SessionSummary } from "../../domain/summary";
import { Button, Card, ErrorLine, Field, Icon, PageHeader, SegmentedControl, Select } from "../../ui";
import type { TrialResult } from "./engine";
import { newSessionSeed } from "./mulberry32";
import {
  currentEnvironment,
  defaultReadiness,
  distanceCm,
  distanceDiffers,
  distanceRangeText,
  fitMessage,
  initialDistanceText,
  isDistanceValid,
  isFinalizedRefusal,
  previousDistanceCm,
  readCalibration,
  readDefinition,
  readUnit,
  sessionCalibration,
  sessionInput,
  sessionLabels,
  shouldDiscard,
  sleptHoursFromText,
  startFitError,
} from "./newTest";
import { buildTrialPlan, checkPlan, type TrialPlanEntry } from "./planner";
import { TestScreen } from "./TestScreen";
import { testRunStore } from "./testRunStore";
import { toTrialRecords } from "./trialRecords";
import { TestSummaryStage } from "./TestSummaryStage";
import "./testRun.css";

declare module "@tanstack/history" {
  interface HistoryState {
    /** Opening the new-test page with this chooses the patient. */
    patientId?: string;
  }
}

type Stage =
  | { kind: "setup" }
  | { kind: "running"; session: Session; definition: ProtocolDefinition; plan: TrialPlanEntry[]; calibration: CalibrationValue }
  | { kind: "failed"; session: Session; trials: Trial[]; summary: SessionSummary; aborted: boolean; error: string }
  | { kind: "done"; session: Session; summary: SessionSummary; trials: Trial[]; readiness: Readiness; aborted: boolean };

const fatigueOptions = ([1, 2, 3, 4] as const).map((value) => ({ value, label: fatigueLabels[value] }));

function screenAspect(): number {
  return window.screen.height / window.screen.width;
}

export function NewTestPage() {
  const navigate = useNavigate();
  const router = useRouter();
  const ids = { patient: useId(), protocol: useId(), distance: useId(), hours: useId(), notes: useId() };
  const preselected = useRouterState({ select: (s) => s.location.state.patientId });

  const [patientId, setPatientId] = useState(() => (typeof preselected === "string" ? preselected : ""));
  const [protocolId, setProtocolId] = useState("");
  const [label, setLabel] = useState<SessionLabel>("pre");
  const [hoursText, setHoursText] = useState("");
  const [fatigue, setFatigue] = useState(defaultReadiness.fatigue);
  const [notes, setNotes] = useState(defaultReadiness.notes);
  const [distanceText, setDistanceText] = useState<string | null>(null);
  const [distanceTouched, setDistanceTouched] = useState(false);
  const [starting, setStarting] = useState(false);
  const [startError, setStartError] = useState<string | null>(null);
  const [completing, setCompleting] = useState(false);
  const [stage, setStage] = useState<Stage>({ kind: "setup" });
  const stageRef = useRef(stage);
  stageRef.current = stage;
  const startingRef = useRef(false);

  const patients = usePatients(false);
  const protocols = useProtocols();
  const calibrationSetting = useSetting("calibration");
  const unitSetting = useSetting("unit");
  const patientSessions = usePatientSessions(patientId);
  const invalidateSessions = useInvalidateSessions();

  const calibration = readCalibration(calibrationSetting.data);
  const unit = readUnit(unitSetting.data);
  const previousCm = previousDistanceCm(patientSessions.data);
  const distance = distanceCm({ text: distanceText, touched: distanceTouched, unit, previousCm, calibration });
  const distanceValid = isDistanceValid(distance);
  const sessionCal = sessionCalibration(calibration, distance);
  const differs = distanceDiffers(previousCm, distance);
  const readiness: Readiness = { sleptHours: sleptHoursFromText(hoursText), fatigue, notes };

  const protocol = protocols.data?.find((p) => p.id === protocolId) ?? null;
  const definitionRead = useMemo(() => (protocol ? readDefinition(protocol.params_json) : null), [protocol]);
  const definition = definitionRead?.definition ?? null;
  const fit = definition ? fitMessage(definition, sessionCal, screenAspect(), unit) : null;
  const planProblem = definition ? checkPlan(definition) : null;

  const preSession = useComparisonSession({
    patientId,
    testType: definition?.testType ?? "",
    label: "pre",
  });

  // A preselected patient who is archived (or gone) is not offered, so is not chosen either. Only a
  // freshly loaded list decides: the cached one may predate a restore that brought the patient back.
  const patientListFresh = patients.isSuccess && !patients.isFetching && !patients.isStale;
  useEffect(() => {
    if (patientListFresh && patientId !== "" && !patients.data.some((p) => p.id === patientId)) setPatientId("");
  }, [patientListFresh, patients.data, patientId]);

  // Fill the distance once, from the patient's last session or the calibration.
  const sessionsReady = patientId === "" || patientSessions.isFetched;
  const settingsReady = !calibrationSetting.isPending && !unitSetting.isPending;
  useEffect(() => {
    if (!settingsReady || !sessionsReady || distanceTouched || (distanceText !== null && distanceText !== "")) return;
    setDistanceText(initialDistanceText(previousCm, calibration, unit));
  }, [settingsReady, sessionsReady, distanceTouched, distanceText, previousCm, calibration, unit]);

  const choosePatient = (id: string) => {
    if (id === patientId) return;
    setPatientId(id);
    setDistanceText(null);
    setDistanceTouched(false);
    setHoursText("");
    setFatigue(defaultReadiness.fatigue);
    setNotes(defaultReadiness.notes);
  };

  // The shell hides its chrome while the test stage lasts.
  const running = stage.kind === "running";
  useEffect(() => {
    testRunStore.getState().setTestRunning(running);
  }, [running]);
  useEffect(() => () => testRunStore.getState().setTestRunning(false), []);

  // A fresh visit to this page (its side-bar entry) after a test leads back to the form. Stepping
  // through the history is no fresh visit: the shell steps back once as the test ends. The router
  // announces a navigation before the history's other listeners hear of the step, so the
  // decision waits for the end of that turn.
  const done = stage.kind === "done";
  useEffect(() => {
    if (!done) return;
    let traversed = false;
    const stopHistory = router.history.subscribe(({ action }: { action: { type: string } }) => {
      if (action.type === "BACK" || action.type === "FORWARD" || action.type === "GO") traversed = true;
    });
    const stopNavigation = router.subscribe("onBeforeNavigate", (event) => {
      queueMicrotask(() => {
        const fresh = !traversed;
        traversed = false;
        if (fresh && event.toLocation.pathname === "/run-test") setStage({ kind: "setup" });
      });
    });
    return () => {
      stopHistory();
      stopNavigation();
    };
  }, [done, router]);

  const startDisabled =
    patientId === "" || definition === null || fit !== null || planProblem !== null || starting || !distanceValid;

  const start = async () => {
    if (startDisabled || startingRef.current || protocol === null || definition === null) return;
    startingRef.current = true;
    setStarting(true);
    try {
      const lateFit = startFitError(definition, sessionCal, screenAspect());
      if (lateFit !== null) {
        setStartError(lateFit);
        return;
      }
      setStartError(null);
      const seed = newSessionSeed();
      const input = sessionInput({
        patientId,
        protocolId: protocol.id,
        paramsJson: protocol.params_json,
        definition,
        label,
        seed,
        calibration: sessionCal,
        environment: currentEnvironment(),
        readiness,
      });
      let session: Session;
      try {
        session = await createSession(input);
      } catch (error) {
        setStartError(errorText(error));
        return;
      }
      const plan = buildTrialPlan(definition, seed);
      setStage({ kind: "running", session, definition, plan, calibration: sessionCal });
    } finally {
      startingRef.current = false;
      setStarting(false);
    }
  };

  const complete = async (session: Session, trials: Trial[], summary: SessionSummary, aborted: boolean) => {
    setCompleting(true);
    try {
      const saved = await completeSession({
        sessionId: session.id,
        trials,
        summaryJson: serializeSummary(summary),
        status: aborted ? "aborted" : "completed",
      });
      void invalidateSessions(saved.patient_id);
      if (stageRef.current.kind !== "done") {
        setStage({ kind: "done", session: saved, summary, trials, readiness, aborted });
      }
    } catch (error) {
      const text = errorText(error);
      if (stageRef.current.kind === "done") return;
      if (isFinalizedRefusal(text)) {
        void invalidateSessions(session.patient_id);
        setStage({ kind: "done", session, summary, trials, readiness, aborted });
      } else {
        setStage({ kind: "failed", session, trials, summary, aborted, error: text });
      }
    } finally {
      setCompleting(false);
    }
  };

  const onTestFinished = (results: TrialResult[], aborted: boolean) => {
    const current = stageRef.current;
    if (current.kind !== "running") return;
    const trials = toTrialRecords(results, current.session.id);
    if (shouldDiscard(aborted, trials.length)) {
      call("discard_session", { sessionId: current.session.id }).catch(() => {});
      void invalidateSessions(current.session.patient_id);
      setStage({ kind: "setup" });
      return;
    }
    void complete(current.session, trials, summarizeSession(trials), aborted);
  };

  if (stage.kind === "running") {
    return (
      <TestScreen
        protocol={stage.definition}
        trials={stage.plan}
        calibration={stage.calibration}
        onFinished={onTestFinished}
      />
    );
  }

  if (stage.kind === "failed") {
    return (
      <div className="new-test">
        <PageHeader title="The results are not saved yet" />
        <Card tone="tinted" maxWidth={640}>
          <p>
            {stage.trials.length} trial {stage.trials.length === 1 ? "record" : "records"} could not be saved. They
            are kept on this page: try again before you leave it.
          </p>
          <pre className="new-test__code">{stage.error}</pre>
          <Button
            variant="primary"
            size="lg"
            disabled={completing}
            onClick={() => void complete(stage.session, stage.trials, stage.summary, stage.aborted)}
          >
            {completing ? "Saving…" : "Try saving again"}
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
        onRunAnother={() => setStage({ kind: "setup" })}
      />
    );
  }

  const patientOptions = (patients.data ?? []).map((p) => ({
    value: p.id,
    label: patientDisplayName(p),
    hint: p.external_id ?? undefined,
  }));
  const protocolOptions = (protocols.data ?? []).map((p) => ({
    value: p.id,
    label: p.name,
    hint: testTypeLabel(p.test_type),
  }));
  const listError = patients.error ?? protocols.error;

  return (
    <div className="new-test">
      <PageHeader title="Run Test" subtitle="Choose the patient and the protocol, check the distance, then begin." />
      <Card maxWidth={640}>
        <div className="new-test__fields">
          <Field label="Patient" htmlFor={ids.patient}>
            <Select
              id={ids.patient}
              searchable
              value={patientId === "" ? null : patientId}
              options={patientOptions}
              onChange={choosePatient}
              placeholder="Choose a patient…"
            />
          </Field>
          <Field label="Protocol" htmlFor={ids.protocol}>
            <Select
              id={ids.protocol}
              value={protocolId === "" ? null : protocolId}
              options={protocolOptions}
              onChange={setProtocolId}
              placeholder="Choose a protocol…"
            />
          </Field>
          <Field label="Session">
            <SegmentedControl value={label} options={sessionLabels} onChange={setLabel} fill aria-label="Session" />
          </Field>
        </div>
        {listError && <ErrorLine>{errorText(listError)}</ErrorLine>}

        <div className="new-test__distance">
          <Field label={`Viewing distance (${unitLabels[unit]})`} htmlFor={ids.distance} maxWidth={190}>
            <input
              id={ids.distance}
              type="text"
              inputMode="decimal"
              autoComplete="off"
              aria-invalid={!distanceValid}
              value={distanceText ?? ""}
              onChange={(e) => {
                setDistanceTouched(true);
                setDistanceText(e.target.value);
              }}
            />
          </Field>
          <p className="new-test__distance-note">
            {previousCm !== null
              ? "From this patient's last session."
              : `The calibration default, ${formatLength(calibration.viewingDistanceCm * 10, unit)}.`}
          </p>
          <Button size="sm" onClick={() => void navigate({ to: "/settings" })}>
            Calibration settings
          </Button>
        </div>
        {!distanceValid && <ErrorLine>{distanceRangeText(unit)}</ErrorLine>}
        {differs && previousCm !== null && (
          <p className="muted new-test__line">
            The last session used <strong>{formatLength(previousCm * 10, unit)}</strong>. Keep the distance the same
            between sessions so the results can be compared.
          </p>
        )}

        <h3 className="new-test__heading">Readiness</h3>
        <p className="muted new-test__line">
          A few questions about how the patient feels today.{" "}
          <Button
            variant="plain"
            size="sm"
            onClick={() => void navigate({ to: "/help/$topic", params: { topic: "patient-preparation" } })}
          >
            Patient preparation
          </Button>
        </p>
        <div className="new-test__readiness">
          <Field label="Hours slept" htmlFor={ids.hours}>
            <input
              id={ids.hours}
              type="number"
              min={0}
              max={16}
              step={0.5}
              placeholder="Not asked"
              value={hoursText}
              onChange={(e) => setHoursText(e.target.value)}
            />
          </Field>
          <Field label="Tiredness">
            <SegmentedControl value={fatigue} options={fatigueOptions} onChange={setFatigue} fill aria-label="Tiredness" />
          </Field>
          <div className="new-test__notes-field">
            <Field label="Notes" htmlFor={ids.notes}>
              <textarea
              id={ids.notes}
              rows={2}
              placeholder="Anything that may affect today's results"
              value={notes}
                onChange={(e) => setNotes(e.target.value)}
              />
            </Field>
          </div>
        </div>
        {readinessConcern(readiness) && (
          <div className="new-test__concern" role="note">
            <strong>Check readiness.</strong> Little sleep or tiredness can slow responses, so today's results may
            reflect how the patient feels rather than their vision.
          </div>
        )}
        {label === "post" && preSession.data && (
          <p className="muted new-test__line">
            This result will be compared with the pre-treatment session of {preSession.data.started_at.slice(0, 10)}.
          </p>
        )}

        {definitionRead?.error && (
          <ErrorLine>
            This protocol cannot be used: {definitionRead.error}
          </ErrorLine>
        )}
        {fit && (
          <ErrorLine>
            <strong>Does not fit this screen.</strong> {fit}
          </ErrorLine>
        )}
        {planProblem && <ErrorLine>{planProblem}</ErrorLine>}
        {startError && <ErrorLine>{startError}</ErrorLine>}

        <div className="new-test__start">
          <Button variant="primary" size="lg" disabled={startDisabled} onClick={() => void start()}>
            <Icon name="play" size={15} />
            {starting ? "Starting…" : "Begin Test"}
          </Button>
        </div>
      </Card>
    </div>
  );
}
