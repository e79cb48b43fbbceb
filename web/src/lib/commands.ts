// Every program command: its argument object (camelCase keys) and what it answers.
import { invoke } from "./bridge";
import type {
  BuiltinProtocolDef,
  Patient,
  PatientInput,
  Protocol,
  ProtocolInput,
  Session,
  SessionInput,
  SessionWithTrials,
  Trial,
} from "./records";

type NoArgs = Record<string, never>;

export interface CompleteSessionArgs {
  sessionId: string;
  trials: Trial[];
  summaryJson: string;
  status: "completed" | "aborted";
}

export interface ComparisonArgs {
  patientId: string;
  testType: string;
  label: string;
  excludeSession?: string | null;
  before?: string | null;
}

export interface CommandTable {
  get_patient: { args: { id: string }; result: Patient };
  list_patients: { args: { includeArchived: boolean }; result: Patient[] };
  create_patient: { args: { input: PatientInput }; result: Patient };
  update_patient: { args: { id: string; input: PatientInput }; result: Patient };
  archive_patient: { args: { id: string; archived: boolean }; result: null };
  // The stored text, verbatim; null when the key was never set.
  get_setting: { args: { key: string }; result: string | null };
  set_setting: { args: { key: string; valueJson: string }; result: null };
  reset_settings: { args: NoArgs; result: null };
  get_protocol: { args: { id: string }; result: Protocol };
  list_protocols: { args: NoArgs; result: Protocol[] };
  save_protocol: { args: { id?: string | null; input: ProtocolInput }; result: Protocol };
  archive_protocol: { args: { id: string }; result: null };
  seed_builtin_protocols: { args: { defs: BuiltinProtocolDef[] }; result: null };
  create_session: { args: { input: SessionInput }; result: Session };
  complete_session: { args: CompleteSessionArgs; result: Session };
  discard_session: { args: { sessionId: string }; result: null };
  refresh_session_summary: { args: { sessionId: string; summaryJson: string }; result: null };
  list_sessions_for_patient: { args: { patientId: string }; result: Session[] };
  list_all_sessions: { args: NoArgs; result: Session[] };
  get_session_with_trials: { args: { id: string }; result: SessionWithTrials };
  find_comparison_session: { args: ComparisonArgs; result: Session | null };
  backup_database: { args: { dest: string }; result: null };
  restore_database: { args: { src: string }; result: null };
  erase_all_data: { args: { confirmation: string }; result: null };
  // Bytes as numbers 0..255: a typed array would not survive the trip as JSON.
  save_binary_file: { args: { path: string; contents: number[] }; result: null };
  get_data_file_path: { args: NoArgs; result: string };
  set_data_location: { args: { destDir: string }; result: null };
}

export type CommandName = keyof CommandTable;
export type CommandArgs<K extends CommandName> = CommandTable[K]["args"];
export type CommandResult<K extends CommandName> = CommandTable[K]["result"];

// Commands without arguments may leave the object out.
type ArgsParam<K extends CommandName> = CommandArgs<K> extends NoArgs ? [args?: NoArgs] : [args: CommandArgs<K>];

export function call<K extends CommandName>(name: K, ...[args]: ArgsParam<K>): Promise<CommandResult<K>> {
  return invoke<CommandResult<K>>(name, args ?? {});
}
