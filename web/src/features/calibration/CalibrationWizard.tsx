import { Link } from "@tanstack/react-router";
import { useCallback, useEffect, useId, useRef, useState, type ReactNode } from "react";
import { settingKeys, useSetSetting, useSetting } from "../../api";
import { errorText } from "../../lib/bridge";
import { Button, Card, ErrorLine, Field, PageHeader, SegmentedControl, buttonClass } from "../../ui";
import { formatLength, unitLabels, type LengthUnit } from "../../domain/units";
import { usableHalfFieldDeg, type CalibrationValue } from "../geometry";
import {
  CARD_ASPECT,
  CARD_BOX,
  SCREEN_WIDTH_RANGE_MM,
  STEP_COUNT,
  VIEWING_DISTANCE_RANGE_CM,
  WIDE_FIELD_DEG,
  candidateCalibration,
  clinicToStore,
  defaultFields,
  estimateScreenWidthMm,
  expectedBarLengthMm,
  fieldsFromSettings,
  isDistanceValid,
  isWidthValid,
  stepNumbers,
  verificationBarCssPx,
  withDistanceText,
  withMeasuredWidth,
  withUnit,
  withWidthText,
  type WizardFields,
  type WizardStep,
} from "./wizard";
import "./calibration.css";

const unitOptions = (["cm", "in", "m"] as const).map((value) => ({ value, label: unitLabels[value] }));

// The display the page is shown on; the ratio is 1 where the page reports none.
function screenMetrics() {
  return { cssWidth: window.screen.width, dpr: window.devicePixelRatio || 1 };
}

const halfFieldText = (calibration: CalibrationValue) => `±${usableHalfFieldDeg(calibration).toFixed(1)}°`;

function UnitChooser({ unit, onChange }: { unit: LengthUnit; onChange: (unit: LengthUnit) => void }) {
  return (
    <div className="calib-units">
      <SegmentedControl value={unit} options={unitOptions} onChange={onChange} fill aria-label="Length unit" />
    </div>
  );
}

function LengthField({
  label,
  unit,
  value,
  onChange,
  error,
}: {
  label: string;
  unit: LengthUnit;
  value: string;
  onChange: (text: string) => void;
  error?: string;
}) {
  const id = useId();
  return (
    <Field label={`${label} (${unitLabels[unit]})`} htmlFor={id} error={error}>
      <input
        id={id}
        className="calib-length"
        type="text"
        inputMode="decimal"
        value={value}
        onChange={(e) => onChange(e.target.value)}
      />
    </Field>
  );
}

function StepButtons({
  onBack,
  next,
}: {
  onBack?: () => void;
  next: { label: string; onClick: () => void; disabled?: boolean };
}) {
  return (
    <div className="calib-actions">
      {onBack && <Button onClick={onBack}>Back</Button>}
      <Button variant="primary" onClick={next.onClick} disabled={next.disabled}>
        {next.label}
      </Button>
    </div>
  );
}

function CardRuler({ unit, onTake }: { unit: LengthUnit; onTake: (mm: number) => void }) {
  const [boxWidth, setBoxWidth] = useState<number>(CARD_BOX.initial);
  const { cssWidth, dpr } = screenMetrics();
  const estimate = estimateScreenWidthMm(cssWidth, boxWidth, dpr);
  return (
    <div className="calib-ruler">
      <p className="calib-ruler__title">Measure with a bank card</p>
      <p className="calib-ruler__hint">
        Hold any bank card flat against the screen and move the slider until the blue box is exactly as wide as the card.
      </p>
      <div className="calib-ruler__stage">
        <div className="calib-ruler__card" style={{ width: boxWidth, height: boxWidth / CARD_ASPECT }} />
      </div>
      <input
        aria-label="Card box width"
        className="calib-ruler__slider"
        type="range"
        min={CARD_BOX.min}
        max={CARD_BOX.max}
        step={1}
        value={boxWidth}
        onChange={(e) => setBoxWidth(Number(e.target.value))}
      />
      <div className="calib-ruler__estimate">
        <span>
          Estimated screen width: <strong>{formatLength(estimate, unit)}</strong>
        </span>
        <Button size="sm" onClick={() => onTake(estimate)}>
          Use this width
        </Button>
      </div>
    </div>
  );
}

export function CalibrationWizard() {
  const calibration = useSetting(settingKeys.calibration);
  const clinic = useSetting(settingKeys.clinic);
  const storedUnit = useSetting(settingKeys.unit);
  const saveCalibration = useSetSetting(settingKeys.calibration);
  const saveClinic = useSetSetting(settingKeys.clinic);
  const saveUnit = useSetSetting(settingKeys.unit);

  const settingsRead = calibration.isSuccess && clinic.isSuccess && storedUnit.isSuccess;
  const { data: storedCalibration } = calibration;
  const { data: storedClinic } = clinic;
  const { data: storedUnitValue } = storedUnit;
  const readStored = useCallback(
    () => fieldsFromSettings({ calibration: storedCalibration, clinic: storedClinic, unit: storedUnitValue }),
    [storedCalibration, storedClinic, storedUnitValue],
  );

  const [step, setStep] = useState<WizardStep>("welcome");
  // Settings already at hand fill the fields at once; otherwise they do when the reads arrive.
  const [fields, setFields] = useState<WizardFields>(() => (settingsRead ? readStored() : defaultFields()));
  const loaded = useRef(settingsRead);
  useEffect(() => {
    if (loaded.current || !settingsRead) return;
    loaded.current = true;
    setFields(readStored());
  }, [settingsRead, readStored]);

  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [saved, setSaved] = useState<CalibrationValue | null>(null);

  const candidate = candidateCalibration(fields);
  const widthValid = isWidthValid(candidate.screenWidthMm);
  const distanceValid = isDistanceValid(candidate.viewingDistanceCm);
  const { unit } = fields;

  const changeUnit = (next: LengthUnit) => {
    setFields((f) => withUnit(f, next));
    // Lengths show in the new unit from now on, saved calibration or not; a failed write is not worth a word.
    saveUnit.mutate(next);
  };

  const save = async () => {
    setError(null);
    setSaving(true);
    // Which write failed decides the words: after a stored calibration, only the clinic name is missing.
    let calibrationStored = false;
    try {
      await saveCalibration.mutateAsync(candidate);
      calibrationStored = true;
      const identity = clinicToStore(fields.clinicName, clinic.data);
      if (identity) await saveClinic.mutateAsync(identity);
      setSaved(candidate);
      setStep("done");
    } catch (reason) {
      setError(
        calibrationStored
          ? `The calibration is saved, but the clinic name could not be saved: ${errorText(reason)}`
          : `The calibration could not be saved: ${errorText(reason)}`,
      );
    } finally {
      setSaving(false);
    }
  };

  const clinicId = useId();

  let body: ReactNode;
  switch (step) {
    case "welcome":
      body = (
        <Card>
          <h2 className="calib-heading">Welcome to Corvanta</h2>
          <p>
            Tests place every stimulus at an exact <em>angle of view</em>, so the program needs to know{" "}
            <strong>how large this screen is</strong> and <strong>how far away the patient sits</strong>.
          </p>
          <ol className="calib-list">
            <li>The width of the screen's picture (or of the projected image).</li>
            <li>The usual distance from the patient's eyes to the screen.</li>
          </ol>
          <p className="muted">A tape measure helps; a bank card works for the screen width.</p>
          <p>It takes about a minute. You can run it again at any time from Settings.</p>
          <Field label="Clinic name (optional)" htmlFor={clinicId} hint="Printed on reports." maxWidth={380}>
            <input
              id={clinicId}
              type="text"
              value={fields.clinicName}
              autoComplete="organization"
              onChange={(e) => setFields((f) => ({ ...f, clinicName: e.target.value }))}
            />
          </Field>
          <StepButtons next={{ label: "Start", onClick: () => setStep("screen") }} />
        </Card>
      );
      break;
    case "screen":
      body = (
        <Card>
          <h2 className="calib-heading">Screen width</h2>
          <p>
            Measure the visible picture from its left edge to its right edge, without the frame. A 24-inch monitor is
            about {formatLength(531, unit)} wide, a 14-inch laptop about {formatLength(310, unit)}. For a projector,
            measure the projected image.
          </p>
          <UnitChooser unit={unit} onChange={changeUnit} />
          <LengthField
            label="Screen width"
            unit={unit}
            value={fields.widthText}
            onChange={(text) => setFields((f) => withWidthText(f, text))}
            error={widthValid ? undefined : rangeText("a width", SCREEN_WIDTH_RANGE_MM.min, SCREEN_WIDTH_RANGE_MM.max, unit)}
          />
          <CardRuler unit={unit} onTake={(mm) => setFields((f) => withMeasuredWidth(f, mm))} />
          <StepButtons
            onBack={() => setStep("welcome")}
            next={{ label: "Next", onClick: () => setStep("distance"), disabled: !widthValid }}
          />
        </Card>
      );
      break;
    case "distance": {
      const halfField = usableHalfFieldDeg(candidate);
      const wide = halfField >= WIDE_FIELD_DEG;
      body = (
        <Card>
          <h2 className="calib-heading">Viewing distance</h2>
          <p>
            Measure from the patient's eyes to the centre of the screen, where they will sit for every test. Most
            clinics use {formatLength(500, unit)} to {formatLength(600, unit)}; a chin rest or a mark on the floor keeps
            it the same each time.
          </p>
          <UnitChooser unit={unit} onChange={changeUnit} />
          <LengthField
            label="Viewing distance"
            unit={unit}
            value={fields.distanceText}
            onChange={(text) => setFields((f) => withDistanceText(f, text))}
            error={
              distanceValid
                ? undefined
                : rangeText("a distance", VIEWING_DISTANCE_RANGE_CM.min * 10, VIEWING_DISTANCE_RANGE_CM.max * 10, unit)
            }
          />
          {widthValid && distanceValid && (
            <div className={wide ? "calib-field calib-field--wide" : "calib-field calib-field--narrow"}>
              <p>
                With this screen and distance, stimuli can be shown up to <strong>{halfFieldText(candidate)}</strong>{" "}
                from the centre, to the left and right.
              </p>
              {!wide && (
                <p className="calib-field__advice">
                  Tests that reach further out will not fit. To widen the field, seat the patient closer or use a larger
                  screen.
                </p>
              )}
            </div>
          )}
          <StepButtons
            onBack={() => setStep("screen")}
            next={{ label: "Next", onClick: () => setStep("verify"), disabled: !distanceValid }}
          />
        </Card>
      );
      break;
    }
    case "verify": {
      const { cssWidth, dpr } = screenMetrics();
      const barWidth = widthValid && distanceValid ? verificationBarCssPx(candidate, cssWidth, dpr) : 0;
      body = (
        <Card>
          <h2 className="calib-heading">Check with a ruler</h2>
          <p>
            At a viewing distance of <strong>{formatLength(candidate.viewingDistanceCm * 10, unit)}</strong>, the bar
            below should measure <strong>{formatLength(expectedBarLengthMm(candidate.viewingDistanceCm), unit)}</strong>{" "}
            on the screen. If it does not, go back and check the screen width.
          </p>
          <div className="calib-bar">
            <div className="calib-bar__line" style={{ width: barWidth }} data-testid="verification-bar" />
          </div>
          <ErrorLine>{error}</ErrorLine>
          <StepButtons
            onBack={() => setStep("distance")}
            next={{ label: "Save calibration ✓", onClick: save, disabled: saving || !widthValid || !distanceValid }}
          />
        </Card>
      );
      break;
    }
    case "done": {
      const result = saved ?? candidate;
      body = (
        <Card className="calib-done">
          <h2 className="calib-heading">Calibration saved</h2>
          <p>
            Screen width {formatLength(result.screenWidthMm, unit)}, viewing distance{" "}
            {formatLength(result.viewingDistanceCm * 10, unit)}: stimuli can reach {halfFieldText(result)} from the
            centre.
          </p>
          <div className="calib-done__actions">
            <Link to="/" className={buttonClass("primary")}>
              Go to the dashboard
            </Link>
            <Link to="/patients" className={buttonClass("secondary")}>
              Register a patient
            </Link>
          </div>
        </Card>
      );
      break;
    }
  }

  return (
    <div className="calib">
      <PageHeader title="Display calibration" subtitle={`Step ${stepNumbers[step]} of ${STEP_COUNT}`} />
      {body}
    </div>
  );
}

function rangeText(what: string, minMm: number, maxMm: number, unit: LengthUnit): string {
  return `Enter ${what} from ${formatLength(minMm, unit)} to ${formatLength(maxMm, unit)}.`;
}
