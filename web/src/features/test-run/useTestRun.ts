import { useRouter } from "@tanstack/react-router";
import { useCallback, useEffect, useRef, useState } from "react";
import {
  completeSession,
  createSession,
  discardSession,
  readSessionWithTrials,
  useInvalidateSessions,
} from "../../api";
import { errorText } from "../../lib/bridge";
import type { Session, SessionInput, Trial } from "../../lib/records";
import type { CalibrationValue } from "../geometry";
import type { ProtocolDefinition } from "../protocols";
import type { Readiness } from "../../domain/readiness";
import { serializeSummary, summarizeSession, type SessionSummary } from "../../domain/summary";
import type { TrialResult } from "./engine";
import { newSessionSeed } from "./mulberry32";
import { isFinalizedRefusal, screenAspect, shouldDiscard, startFitError } from "./newTest";
import { buildTrialPlan, type TrialPlanEntry } from "./planner";
import { testRunStore } from "./testRunStore";
import { toTrialRecords } from "./trialRecords";

export type Stage =
  | { kind: "setup" }
  | {
      kind: "running";
      session: Session;
      definition: ProtocolDefinition;
      plan: TrialPlanEntry[];
      calibration: CalibrationValue;
      readiness: Readiness;
    }
  | { kind: "failed"; completion: Completion; error: string }
  | { kind: "done"; session: Session; summary: SessionSummary; trials: Trial[]; readiness: Readiness; aborted: boolean };

/** Everything one completion call sends, kept for a retry. */
export interface Completion {
  session: Session;
  trials: Trial[];
  summary: SessionSummary;
  readiness: Readiness;
  aborted: boolean;
}

/** What the form hands over when Begin is pressed. */
export interface RunRequest {
  definition: ProtocolDefinition;
  /** This session's calibration: the stored screen width and the distance chosen on the form. */
  calibration: CalibrationValue;
  readiness: Readiness;
  sessionInput: (seed: number) => SessionInput;
}

/** The session when the store holds it as finished; null while it is in progress or cannot be read. */
async function storedFinished(id: string): Promise<Session | null> {
  try {
    const { trials: _trials, ...stored } = await readSessionWithTrials(id);
    return stored.status === "in_progress" ? null : stored;
  } catch {
    return null;
  }
}

/** The stages of one test: creating the session, the running test, its completion and a retry. */
export function useTestRun() {
  const router = useRouter();
  const invalidateSessions = useInvalidateSessions();
  const [stage, setStage] = useState<Stage>({ kind: "setup" });
  const [starting, setStarting] = useState(false);
  const [startError, setStartError] = useState<string | null>(null);
  const [completing, setCompleting] = useState(false);
  // Refs, not state: a second press or end report may arrive before the next render.
  const stageRef = useRef(stage);
  const startingRef = useRef(false);
  const completingRef = useRef(false);
  const endedRunRef = useRef<string | null>(null);

  const moveTo = useCallback((next: Stage) => {
    stageRef.current = next;
    setStage(next);
  }, []);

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
        if (fresh && event.toLocation.pathname === "/run-test") moveTo({ kind: "setup" });
      });
    });
    return () => {
      stopHistory();
      stopNavigation();
    };
  }, [done, router, moveTo]);

  const start = async (request: RunRequest) => {
    if (startingRef.current || stageRef.current.kind !== "setup") return;
    startingRef.current = true;
    setStarting(true);
    try {
      const lateFit = startFitError(request.definition, request.calibration, screenAspect());
      if (lateFit !== null) {
        setStartError(lateFit);
        return;
      }
      setStartError(null);
      const seed = newSessionSeed();
      let session: Session;
      try {
        session = await createSession(request.sessionInput(seed));
      } catch (error) {
        setStartError(errorText(error));
        return;
      }
      const plan = buildTrialPlan(request.definition, seed);
      moveTo({
        kind: "running",
        session,
        definition: request.definition,
        plan,
        calibration: request.calibration,
        readiness: request.readiness,
      });
    } finally {
      startingRef.current = false;
      setStarting(false);
    }
  };

  const finish = (completion: Completion, session: Session) => {
    void invalidateSessions(session.patient_id);
    const { trials, summary, readiness, aborted } = completion;
    moveTo({ kind: "done", session, summary, trials, readiness, aborted });
  };

  const complete = async (completion: Completion) => {
    if (completingRef.current) return;
    completingRef.current = true;
    setCompleting(true);
    const { session, trials, summary, aborted } = completion;
    try {
      const saved = await completeSession({
        sessionId: session.id,
        trials,
        summaryJson: serializeSummary(summary),
        status: aborted ? "aborted" : "completed",
      });
      finish(completion, saved);
    } catch (error) {
      const text = errorText(error);
      // A refusal may still leave the session closed: a call whose answer was lost, or an
      // earlier one that got through. What the store holds decides.
      const stored = await storedFinished(session.id);
      if (stored !== null) finish(completion, stored);
      else if (isFinalizedRefusal(text)) finish(completion, session);
      else moveTo({ kind: "failed", completion, error: text });
    } finally {
      completingRef.current = false;
      setCompleting(false);
    }
  };

  /** The test screen's end report; only the first one of a run counts. */
  const onTestFinished = (results: TrialResult[], aborted: boolean) => {
    const current = stageRef.current;
    if (current.kind !== "running" || endedRunRef.current === current.session.id) return;
    endedRunRef.current = current.session.id;
    const { session, readiness } = current;
    const trials = toTrialRecords(results, session.id);
    if (shouldDiscard(aborted, trials.length)) {
      discardSession(session.id).catch(() => {});
      void invalidateSessions(session.patient_id);
      moveTo({ kind: "setup" });
      return;
    }
    void complete({ session, trials, summary: summarizeSession(trials), readiness, aborted });
  };

  const retry = () => {
    const current = stageRef.current;
    if (current.kind === "failed") void complete(current.completion);
  };

  const backToSetup = () => moveTo({ kind: "setup" });

  return { stage, starting, startError, completing, start, onTestFinished, retry, backToSetup };
}
