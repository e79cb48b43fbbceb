import { useEffect, useMemo, useState } from "react";
import { useComparisonSession, usePatientSessions, usePatients, useProtocols, useSetting } from "../../api";
import type { SessionLabel } from "../../lib/records";
import type { Readiness } from "../../domain/readiness";
import {
  currentEnvironment,
  defaultReadiness,
  distanceCm,
  distanceDiffers,
  fitMessage,
  initialDistanceText,
  isDistanceValid,
  previousDistanceCm,
  readCalibration,
  readDefinition,
  readUnit,
  sessionCalibration,
  screenAspect,
  sessionInput,
  sleptHoursFromText,
} from "./newTest";
import { checkPlan } from "./planner";
import type { RunRequest } from "./useTestRun";

/**
 * The new-test form's entries and what follows from them. It outlives the form, so a test that
 * ends (or is stopped in practice) leads back to the same entries.
 */
export function useTestSetup(preselectedPatientId: string) {
  const [patientId, setPatientId] = useState(preselectedPatientId);
  const [protocolId, setProtocolId] = useState("");
  const [label, setLabel] = useState<SessionLabel>("pre");
  const [hoursText, setHoursText] = useState("");
  const [fatigue, setFatigue] = useState(defaultReadiness.fatigue);
  const [notes, setNotes] = useState(defaultReadiness.notes);
  const [distanceText, setDistanceText] = useState<string | null>(null);
  const [distanceTouched, setDistanceTouched] = useState(false);

  const patients = usePatients(false);
  const protocols = useProtocols();
  const calibrationSetting = useSetting("calibration");
  const unitSetting = useSetting("unit");
  const patientSessions = usePatientSessions(patientId);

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

  const preSession = useComparisonSession({ patientId, testType: definition?.testType ?? "", label: "pre" });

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

  // Another patient: the distance comes from that patient's sessions and the readiness is asked
  // afresh; the protocol and the label stay.
  const choosePatient = (id: string) => {
    if (id === patientId) return;
    setPatientId(id);
    setDistanceText(null);
    setDistanceTouched(false);
    setHoursText("");
    setFatigue(defaultReadiness.fatigue);
    setNotes(defaultReadiness.notes);
  };

  const typeDistance = (text: string) => {
    setDistanceTouched(true);
    setDistanceText(text);
  };

  const ready = patientId !== "" && definition !== null && fit === null && planProblem === null && distanceValid;

  /** What starting the test needs, or null while the form does not allow a start. */
  const runRequest = (): RunRequest | null => {
    if (!ready || protocol === null || definition === null) return null;
    return {
      definition,
      calibration: sessionCal,
      readiness,
      sessionInput: (seed) =>
        sessionInput({
          patientId,
          protocolId: protocol.id,
          paramsJson: protocol.params_json,
          definition,
          label,
          seed,
          calibration: sessionCal,
          environment: currentEnvironment(),
          readiness,
        }),
    };
  };

  return {
    patients,
    protocols,
    patientId,
    choosePatient,
    protocolId,
    setProtocolId,
    label,
    setLabel,
    hoursText,
    setHoursText,
    fatigue,
    setFatigue,
    notes,
    setNotes,
    readiness,
    unit,
    calibration,
    previousCm,
    distanceText,
    typeDistance,
    distanceValid,
    differs,
    preSession,
    definitionRead,
    fit,
    planProblem,
    ready,
    runRequest,
  };
}

export type TestSetup = ReturnType<typeof useTestSetup>;
