import { useId, useState, type FormEvent } from "react";
import { useArchivePatient, useCreatePatient, useUpdatePatient } from "../../api";
import { errorText } from "../../lib/bridge";
import type { Patient, PatientInput } from "../../lib/records";
import { Button, DatePicker, ErrorLine, Field, Modal } from "../../ui";
import { QuietDangerButton } from "../../ui/QuietDangerButton";
import { chartIdValue, initialPatientForm } from "./patientList";

interface TextFieldProps {
  label: string;
  id: string;
  value: string;
  onChange: (value: string) => void;
  required?: boolean;
  autoFocus?: boolean;
  placeholder?: string;
}

function TextField({ label, id, value, onChange, ...rest }: TextFieldProps) {
  return (
    <Field label={label} htmlFor={id}>
      <input id={id} type="text" autoComplete="off" value={value} onChange={(e) => onChange(e.target.value)} {...rest} />
    </Field>
  );
}

export interface PatientFormDialogProps {
  /** The patient to edit; null registers a new one. */
  patient: Patient | null;
  onClose: () => void;
}

/** Register or edit a patient; mount it only while it is open, so it starts from the record each time. */
export function PatientFormDialog({ patient, onClose }: PatientFormDialogProps) {
  const [form, setForm] = useState<PatientInput>(() => initialPatientForm(patient));
  const create = useCreatePatient();
  const update = useUpdatePatient();
  const archive = useArchivePatient();
  const ids = useId();
  const pending = create.isPending || update.isPending || archive.isPending;
  const failure = create.error ?? update.error ?? archive.error;

  const set = <K extends keyof PatientInput>(key: K, value: PatientInput[K]) =>
    setForm((current) => ({ ...current, [key]: value }));

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (pending) return;
    if (patient) update.mutate({ id: patient.id, input: form }, { onSuccess: onClose });
    else create.mutate(form, { onSuccess: onClose });
  };

  const setArchived = (archived: boolean) => {
    if (patient) archive.mutate({ id: patient.id, archived }, { onSuccess: onClose });
  };

  const formId = `${ids}form`;
  return (
    <Modal
      open
      title={patient ? "Edit patient" : "Register a patient"}
      onClose={onClose}
      dismissible={!pending}
      width={560}
      actions={
        <>
          {patient?.archived && (
            <Button className="patient-form__archive" disabled={pending} onClick={() => setArchived(false)}>
              Restore patient
            </Button>
          )}
          {patient && !patient.archived && (
            <QuietDangerButton className="patient-form__archive" disabled={pending} onClick={() => setArchived(true)}>
              Archive patient
            </QuietDangerButton>
          )}
          <Button disabled={pending} onClick={onClose}>
            Cancel
          </Button>
          <Button type="submit" form={formId} variant="primary" disabled={pending}>
            {patient ? "Save changes" : "Register patient"}
          </Button>
        </>
      }
    >
      <form id={formId} className="patient-form" onSubmit={submit}>
        <TextField label="First name" id={`${ids}first`} value={form.first_name} onChange={(v) => set("first_name", v)} required autoFocus />
        <TextField label="Last name" id={`${ids}last`} value={form.last_name} onChange={(v) => set("last_name", v)} required />
        <TextField
          label="Chart ID"
          id={`${ids}chart`}
          value={form.external_id ?? ""}
          onChange={(v) => set("external_id", chartIdValue(v))}
          placeholder="Optional"
        />
        <Field label="Date of birth" htmlFor={`${ids}dob`}>
          <DatePicker id={`${ids}dob`} value={form.dob} onChange={(value) => set("dob", value)} placeholder="Not given" />
        </Field>
        <Field label="Notes" htmlFor={`${ids}notes`}>
          <textarea
            id={`${ids}notes`}
            rows={3}
            placeholder="Anything the next practitioner should know"
            value={form.notes}
            onChange={(e) => set("notes", e.target.value)}
          />
        </Field>
        {failure && <ErrorLine>{errorText(failure)}</ErrorLine>}
      </form>
    </Modal>
  );
}
