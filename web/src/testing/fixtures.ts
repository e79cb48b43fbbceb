import type { Patient, Session, Trial } from "../lib/records";

// Builders for the tests of the analysis features; every field has a plain default.

export function trial(fields: Partial<Trial> & { stim?: object | null } = {}): Trial {
  const { stim, ...rest } = fields;
  return {
    id: null,
    session_id: "s1",
    trial_index: 0,
    is_catch: false,
    stim_json: stim === undefined || stim === null ? "{}" : JSON.stringify(stim),
    onset_ts_ms: 1000,
    response_key: "Space",
    rt_ms: 300,
    outcome: "hit",
    frame_drops: 0,
    extra_json: null,
    ...rest,
  };
}

export function indexed(trials: Trial[]): Trial[] {
  return trials.map((t, i) => ({ ...t, trial_index: i }));
}

export function session(fields: Partial<Session> = {}): Session {
  return {
    id: "s1",
    patient_id: "p1",
    protocol_id: "pr1",
    protocol_snapshot_json: "{}",
    test_type: "peripheral_rt",
    session_label: "pre",
    rng_seed: 1,
    started_at: "2026-03-05T09:41:07+00:00",
    completed_at: "2026-03-05T09:45:00+00:00",
    status: "completed",
    calibration_json: '{"screenWidthMm":530,"viewingDistanceCm":60}',
    environment_json: null,
    summary_json: null,
    readiness_json: null,
    ...fields,
  };
}

export function patient(fields: Partial<Patient> = {}): Patient {
  return {
    id: "0f8fad5b-d9cb-469f-a165-70867728950e",
    external_id: null,
    first_name: "Jane",
    last_name: "Doe",
    dob: null,
    notes: "",
    archived: false,
    created_at: "2026-01-01 10:00:00",
    updated_at: "2026-01-01 10:00:00",
    ...fields,
  };
}

export function summaryJson(fields: Record<string, unknown>): string {
  return JSON.stringify(fields);
}
