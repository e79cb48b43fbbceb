import { useNavigate } from "@tanstack/react-router";
import { useId } from "react";
import { errorText } from "../../lib/bridge";
import { formatLength, unitLabels } from "../../domain/units";
import { foldForSearch, patientDisplayName } from "../../domain/names";
import { testTypeLabel } from "../protocols";
import { fatigueLabels, readinessConcern } from "../../domain/readiness";
import { Button, Card, ErrorLine, Field, Icon, PageHeader, SegmentedControl, Select } from "../../ui";
import { distanceRangeText, sessionLabels } from "./newTest";
import type { TestSetup } from "./useTestSetup";

const fatigueOptions = ([1, 2, 3, 4] as const).map((value) => ({ value, label: fatigueLabels[value] }));

export interface TestSetupFormProps {
  setup: TestSetup;
  starting: boolean;
  startError: string | null;
  onBegin: () => void;
}

/** The new-test form: patient, protocol, session label, distance and readiness, then Begin. */
export function TestSetupForm({ setup, starting, startError, onBegin }: TestSetupFormProps) {
  const navigate = useNavigate();
  const ids = { patient: useId(), protocol: useId(), distance: useId(), hours: useId(), notes: useId() };
  const { patients, protocols, unit, calibration, previousCm, definitionRead, fit, planProblem } = setup;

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
  const hint = startHint(setup);

  return (
    <div className="new-test new-test--setup">
      <PageHeader title="Run Test" subtitle="Choose the patient and the protocol, check the distance, then begin." />
      <Card maxWidth={640}>
        <div className="new-test__fields">
          <Field label="Patient" htmlFor={ids.patient}>
            <Select
              id={ids.patient}
              searchable
              fold={foldForSearch}
              value={setup.patientId === "" ? null : setup.patientId}
              options={patientOptions}
              onChange={setup.choosePatient}
              placeholder="Choose a patient…"
            />
          </Field>
          <Field label="Protocol" htmlFor={ids.protocol}>
            <Select
              id={ids.protocol}
              value={setup.protocolId === "" ? null : setup.protocolId}
              options={protocolOptions}
              onChange={setup.setProtocolId}
              placeholder="Choose a protocol…"
            />
          </Field>
          <Field label="Session">
            <SegmentedControl value={setup.label} options={sessionLabels} onChange={setup.setLabel} fill aria-label="Session" />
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
              aria-invalid={!setup.distanceValid}
              value={setup.distanceText ?? ""}
              onChange={(e) => setup.typeDistance(e.target.value)}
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
        {!setup.distanceValid && <ErrorLine>{distanceRangeText(unit)}</ErrorLine>}
        {setup.differs && previousCm !== null && (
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
              value={setup.hoursText}
              onChange={(e) => setup.setHoursText(e.target.value)}
            />
          </Field>
          <Field label="Tiredness">
            <SegmentedControl value={setup.fatigue} options={fatigueOptions} onChange={setup.setFatigue} fill aria-label="Tiredness" />
          </Field>
          <div className="new-test__notes-field">
            <Field label="Notes" htmlFor={ids.notes}>
              <textarea
                id={ids.notes}
                rows={2}
                placeholder="Anything that may affect today's results"
                value={setup.notes}
                onChange={(e) => setup.setNotes(e.target.value)}
              />
            </Field>
          </div>
        </div>
        {readinessConcern(setup.readiness) && (
          <div className="new-test__concern" role="note">
            <strong>Check readiness.</strong> Little sleep or tiredness can slow responses, so today's results may
            reflect how the patient feels rather than their vision.
          </div>
        )}
        {setup.label === "post" && setup.preSession.data && (
          <p className="muted new-test__line">
            This result will be compared with the pre-treatment session of{" "}
            {setup.preSession.data.started_at.slice(0, 10)}.
          </p>
        )}

      </Card>

      {/* Beside the form on a wide window, so Begin Test and why it cannot be pressed yet are
          always in view; after the form in the keyboard order. */}
      <section className="card new-test__start" aria-label="Begin the test">
        {hint && <p className="muted new-test__start-hint">{hint}</p>}
        {definitionRead?.error && <ErrorLine>This protocol cannot be used: {definitionRead.error}</ErrorLine>}
        {fit && (
          <ErrorLine>
            <strong>Does not fit this screen.</strong> {fit}
          </ErrorLine>
        )}
        {planProblem && <ErrorLine>{planProblem}</ErrorLine>}
        {startError && <ErrorLine>{startError}</ErrorLine>}
        <Button variant="primary" size="lg" disabled={!setup.ready || starting} onClick={onBegin}>
          <Icon name="play" size={15} />
          {starting ? "Starting…" : "Begin Test"}
        </Button>
      </section>
    </div>
  );
}

/** What is still to be done before the test can begin, when the form itself does not say so. */
function startHint({ patientId, protocolId, distanceValid, ready }: TestSetup): string | null {
  if (patientId === "" && protocolId === "") return "Choose the patient and the protocol to begin.";
  if (patientId === "") return "Choose the patient to begin.";
  if (protocolId === "") return "Choose the protocol to begin.";
  if (!distanceValid) return "Check the viewing distance to begin.";
  return ready ? "The test opens in full screen, with the instructions to read to the patient." : null;
}
