// Store records as the page receives them: keys and order exactly as the native side writes them.

export const TEST_TYPES = ["peripheral_rt", "central_rt", "visual_field", "choice_rt"] as const;

export type TestType = (typeof TEST_TYPES)[number];

export type SessionStatus = "in_progress" | "completed" | "aborted";

export type SessionLabel = "pre" | "post" | "interim" | "follow_up" | "other";

export type TrialOutcome =
  | "hit"
  | "miss"
  | "anticipation"
  | "false_alarm"
  | "wrong_key"
  | "correct"
  | "aborted";

export interface Patient {
  id: string;
  external_id: string | null;
  first_name: string;
  last_name: string;
  dob: string | null;
  notes: string;
  archived: boolean;
  created_at: string;
  updated_at: string;
}

export interface PatientInput {
  external_id: string | null;
  first_name: string;
  last_name: string;
  dob: string | null;
  notes: string;
}

export interface Protocol {
  id: string;
  name: string;
  test_type: TestType;
  params_json: string;
  is_builtin: boolean;
  archived: boolean;
  created_at: string;
}

export interface ProtocolInput {
  name: string;
  test_type: TestType;
  params_json: string;
}

export interface Session {
  id: string;
  patient_id: string;
  protocol_id: string | null;
  protocol_snapshot_json: string;
  // The store keeps any text here; the page writes one of TestType.
  test_type: string;
  // Any text in the store; the page writes one of SessionLabel.
  session_label: string;
  rng_seed: number;
  started_at: string;
  completed_at: string | null;
  status: SessionStatus;
  calibration_json: string;
  environment_json: string | null;
  summary_json: string | null;
  readiness_json: string | null;
}

export interface SessionInput {
  patient_id: string;
  protocol_id: string | null;
  protocol_snapshot_json: string;
  test_type: TestType;
  session_label: string;
  rng_seed: number;
  calibration_json: string;
  environment_json: string | null;
  readiness_json: string | null;
}

export interface Trial {
  // Null in records the page sends; the store assigns the row id.
  id: number | null;
  session_id: string;
  trial_index: number;
  is_catch: boolean;
  stim_json: string;
  onset_ts_ms: number | null;
  response_key: string | null;
  rt_ms: number | null;
  outcome: TrialOutcome;
  frame_drops: number;
  extra_json: string | null;
}

export interface SessionWithTrials extends Session {
  trials: Trial[];
}

export type LocationSide = "left" | "right" | "centre";

// A trial's stim_json; key order is the stored key order.
export interface StimulusLocation {
  xDeg: number;
  yDeg: number;
  eccentricityDeg: number;
  /** Present for grid locations only. */
  angleDeg?: number;
  side: LocationSide;
}

/** Content of a trial's extra_json, written only when there is something to say. */
export interface TrialExtra {
  prematurePresses: number;
}

/** A session's calibration_json and the stored calibration setting. */
export interface CalibrationValue {
  screenWidthMm: number;
  viewingDistanceCm: number;
}

/** The stored unit setting: the unit lengths are shown in. */
export type LengthUnit = "cm" | "in" | "m";

// Command arguments that carry record data.

/** One built-in protocol as seeding sends it: name, test type, definition as JSON text. */
export type BuiltinProtocolDef = [name: string, testType: TestType, paramsJson: string];
