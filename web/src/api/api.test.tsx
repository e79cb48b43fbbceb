import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Patient, Protocol, Session } from "../lib/records";
import { installFakeBridge, refuse, type FakeBridge, type FakeHandlers } from "../testing/fakeBridge";
import {
  completeSession,
  createQueryClient,
  createSession,
  seedBuiltinProtocols,
  parseSettingText,
  settingKeys,
  useAllSessions,
  useArchivePatient,
  useArchiveProtocol,
  useComparisonSession,
  useCreatePatient,
  useInvalidateSessions,
  usePatient,
  usePatientSessions,
  usePatients,
  useProtocols,
  useSaveProtocol,
  useSessionWithTrials,
  useSetSetting,
  useSetting,
  useUpdatePatient,
} from ".";

function patient(id: string): Patient {
  return {
    id,
    external_id: null,
    first_name: "Ada",
    last_name: "Byrne",
    dob: null,
    notes: "",
    archived: false,
    created_at: "2026-01-05 09:00:00",
    updated_at: "2026-01-05 09:00:00",
  };
}

function session(id: string, patientId: string): Session {
  return {
    id,
    patient_id: patientId,
    protocol_id: null,
    protocol_snapshot_json: "{}",
    test_type: "central_rt",
    session_label: "pre",
    rng_seed: 7,
    started_at: "2026-01-05T09:00:00+00:00",
    completed_at: null,
    status: "in_progress",
    calibration_json: '{"screenWidthMm":530,"viewingDistanceCm":60}',
    environment_json: null,
    summary_json: null,
    readiness_json: null,
  };
}

const protocol: Protocol = {
  id: "r1",
  name: "Mine",
  test_type: "central_rt",
  params_json: "{}",
  is_builtin: false,
  archived: false,
  created_at: "2026-01-05 09:00:00",
};

const storedSettings: Record<string, string> = {};

function storeHandlers(): FakeHandlers {
  return {
    list_protocols: () => [protocol],
    save_protocol: () => protocol,
    archive_protocol: () => null,
    list_patients: () => [patient("p1")],
    get_patient: ({ id }) => patient(id),
    create_patient: () => patient("p9"),
    update_patient: ({ id }) => patient(id),
    archive_patient: () => null,
    list_all_sessions: () => [session("s1", "p1")],
    list_sessions_for_patient: ({ patientId }) => [session("s1", patientId)],
    get_session_with_trials: ({ id }) => ({ ...session(id, "p1"), trials: [] }),
    find_comparison_session: () => null,
    get_setting: ({ key }) => storedSettings[key] ?? null,
    set_setting: ({ key, valueJson }) => {
      storedSettings[key] = valueJson;
      return null;
    },
  };
}

let fake: FakeBridge;
let client: QueryClient;

function wrapper({ children }: { children: ReactNode }) {
  return <QueryClientProvider client={client}>{children}</QueryClientProvider>;
}

beforeEach(() => {
  for (const key of Object.keys(storedSettings)) delete storedSettings[key];
  fake = installFakeBridge(storeHandlers());
  client = createQueryClient();
});

afterEach(() => {
  cleanup();
  client.clear();
  fake.uninstall();
});

function reads(): string[] {
  return fake.calls
    .filter((c) => c.cmd.startsWith("get_") || c.cmd.startsWith("list_") || c.cmd.startsWith("find_"))
    .map((c) => `${c.cmd} ${JSON.stringify(c.args)}`)
    .sort();
}

// Every kind of read, shown at once, beside every change that can refresh them.
function useEverything() {
  return {
    reads: [
      useProtocols(),
      usePatients(),
      usePatients(true),
      usePatient("p1"),
      usePatient("p2"),
      useAllSessions(),
      usePatientSessions("p1"),
      usePatientSessions("p2"),
      useSessionWithTrials("s1"),
      useComparisonSession({ patientId: "p1", testType: "central_rt", label: "pre" }),
      useSetting(settingKeys.theme),
      useSetting(settingKeys.unit),
    ],
    saveProtocol: useSaveProtocol(),
    archiveProtocol: useArchiveProtocol(),
    createPatient: useCreatePatient(),
    updatePatient: useUpdatePatient(),
    archivePatient: useArchivePatient(),
    setTheme: useSetSetting(settingKeys.theme),
    invalidateSessions: useInvalidateSessions(),
  };
}

type Everything = ReturnType<typeof useEverything>;

async function mountEverything() {
  const view = renderHook(useEverything, { wrapper });
  await waitFor(() => expect(view.result.current.reads.every((r) => r.isSuccess)).toBe(true));
  fake.calls.length = 0;
  return view;
}

const input = { external_id: null, first_name: "Ada", last_name: "Byrne", dob: null, notes: "" };

interface AnyMutation {
  mutateAsync(argument: never): Promise<unknown>;
  error: unknown;
}

const changes: [string, string, (e: Everything) => AnyMutation, unknown, string[]][] = [
  [
    "saving a protocol",
    "save_protocol",
    (e) => e.saveProtocol,
    { id: null, input: { name: "Mine", test_type: "central_rt", params_json: "{}" } },
    ["list_protocols {}"],
  ],
  ["archiving a protocol", "archive_protocol", (e) => e.archiveProtocol, "r1", ["list_protocols {}"]],
  [
    "creating a patient",
    "create_patient",
    (e) => e.createPatient,
    input,
    ['list_patients {"includeArchived":false}', 'list_patients {"includeArchived":true}'],
  ],
  [
    "updating a patient",
    "update_patient",
    (e) => e.updatePatient,
    { id: "p2", input },
    ['get_patient {"id":"p2"}', 'list_patients {"includeArchived":false}', 'list_patients {"includeArchived":true}'],
  ],
  [
    "archiving a patient",
    "archive_patient",
    (e) => e.archivePatient,
    { id: "p1", archived: true },
    ['get_patient {"id":"p1"}', 'list_patients {"includeArchived":false}', 'list_patients {"includeArchived":true}'],
  ],
  ["writing a setting", "set_setting", (e) => e.setTheme, "dark", ['get_setting {"key":"theme"}']],
];

function trigger(mutation: AnyMutation, argument: unknown) {
  return mutation.mutateAsync(argument as never);
}

describe("refreshing after a change", () => {
  it.each(changes)("%s refreshes exactly its reads", async (_name, _cmd, pick, argument, expected) => {
    const view = await mountEverything();
    await act(() => trigger(pick(view.result.current), argument));
    expect(reads()).toEqual(expected);
  });

  it.each(changes)("%s that fails refreshes nothing and shows why", async (_name, cmd, pick, argument) => {
    (fake.handlers as Record<string, unknown>)[cmd] = () => refuse("database error: disk I/O error");
    const view = await mountEverything();
    await act(() => trigger(pick(view.result.current), argument).catch(() => {}));
    await waitFor(() => expect(String(pick(view.result.current).error)).toBe("database error: disk I/O error"));
    expect(reads()).toEqual([]);
  });

  it("updating a patient refreshes the record of the id the store answered with", async () => {
    fake.handlers.update_patient = () => patient("p2");
    const view = await mountEverything();
    await act(() => view.result.current.updatePatient.mutateAsync({ id: "p1", input }));
    expect(reads()).toContain('get_patient {"id":"p2"}');
    expect(reads()).not.toContain('get_patient {"id":"p1"}');
  });

  it("a finished session refreshes that patient's sessions, comparisons and session lists only", async () => {
    const view = await mountEverything();
    await act(() => view.result.current.invalidateSessions("p1"));
    expect(reads()).toEqual([
      'find_comparison_session {"patientId":"p1","testType":"central_rt","label":"pre","excludeSession":null,"before":null}',
      'get_session_with_trials {"id":"s1"}',
      "list_all_sessions {}",
      'list_sessions_for_patient {"patientId":"p1"}',
    ]);
  });
});

describe("reads", () => {
  it.each<[string, () => { fetchStatus: string; data: unknown }]>([
    ["a patient without an id", () => usePatient("")],
    ["sessions without a patient", () => usePatientSessions("")],
    ["a session without an id", () => useSessionWithTrials("")],
    ["a comparison without a test type", () => useComparisonSession({ patientId: "p1", testType: "", label: "pre" })],
    ["a comparison without a patient", () => useComparisonSession({ patientId: "", testType: "central_rt", label: "pre" })],
  ])("%s asks nothing and has no data", async (_name, hook) => {
    const view = renderHook(hook, { wrapper });
    await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
    expect(fake.calls).toEqual([]);
    expect(view.result.current.fetchStatus).toBe("idle");
    expect(view.result.current.data).toBeUndefined();
  });

  it("share one call between pages asking the same thing, absent and null arguments alike", async () => {
    storedSettings.theme = '"dark"';
    const view = renderHook(
      () => [
        useSetting(settingKeys.theme),
        useSetting(settingKeys.theme),
        useComparisonSession({ patientId: "p1", testType: "central_rt", label: "pre" }),
        useComparisonSession({ patientId: "p1", testType: "central_rt", label: "pre", excludeSession: null, before: null }),
      ],
      { wrapper },
    );
    await waitFor(() => expect(view.result.current.every((r) => r.isSuccess)).toBe(true));
    expect(fake.calls.map((c) => c.cmd).sort()).toEqual(["find_comparison_session", "get_setting"]);
  });

  it("keep an answer fresh for later pages, and retry a failed read once before showing its error", async () => {
    const first = renderHook(() => useProtocols(), { wrapper });
    await waitFor(() => expect(first.result.current.isSuccess).toBe(true));
    first.unmount();
    const later = renderHook(() => useProtocols(), { wrapper });
    expect(later.result.current.data).toEqual([protocol]);
    expect(fake.callsOf("list_protocols")).toHaveLength(1);

    fake.handlers.get_patient = ({ id }) => refuse(`patient ${id}`);
    const missing = renderHook(() => usePatient("gone"), { wrapper });
    await waitFor(() => expect(missing.result.current.isError).toBe(true), { timeout: 3000 });
    expect(fake.callsOf("get_patient")).toHaveLength(2);
    expect(String(missing.result.current.error)).toBe("patient gone");
  });
});

describe("settings", () => {
  it.each<[string, string | null, unknown]>([
    ["no row", null, null],
    ["a quoted word", '"dark"', "dark"],
    ["a bare word, which is not JSON", "dark", null],
    ["an empty text", "", null],
    ["a calibration", '{"screenWidthMm":530,"viewingDistanceCm":60}', { screenWidthMm: 530, viewingDistanceCm: 60 }],
    ["a value of another shape, unchanged", "5", 5],
    ["JSON null", "null", null],
  ])("%s reads as the stored value or null", (_name, text, value) => {
    expect(parseSettingText(text)).toEqual(value);
  });

  it("a stored value reaches the page through the hook", async () => {
    storedSettings.calibration = "[1,2]";
    const view = renderHook(() => useSetting(settingKeys.calibration), { wrapper });
    await waitFor(() => expect(view.result.current.isSuccess).toBe(true));
    expect(view.result.current.data).toEqual([1, 2]);
    expect(fake.callsOf("get_setting")).toEqual([{ key: "calibration" }]);
  });

  it("writes compact JSON text under the setting's key, every time, and pages read it back", async () => {
    const view = renderHook(
      () => ({
        unit: useSetting(settingKeys.unit),
        setUnit: useSetSetting(settingKeys.unit),
        setCalibration: useSetSetting(settingKeys.calibration),
      }),
      { wrapper },
    );
    await waitFor(() => expect(view.result.current.unit.data).toBeNull());
    await act(() => view.result.current.setUnit.mutateAsync("cm"));
    await act(() => view.result.current.setUnit.mutateAsync("cm"));
    await act(() => view.result.current.setCalibration.mutateAsync({ screenWidthMm: 530, viewingDistanceCm: 60 }));
    expect(fake.callsOf("set_setting")).toEqual([
      { key: "unit", valueJson: '"cm"' },
      { key: "unit", valueJson: '"cm"' },
      { key: "calibration", valueJson: '{"screenWidthMm":530,"viewingDistanceCm":60}' },
    ]);
    // The write's refetch lands in the cache first and reaches the hook in a later task.
    await waitFor(() => expect(view.result.current.unit.data).toBe("cm"));
  });
});

describe("plain calls", () => {
  const trial = {
    id: null,
    session_id: "s1",
    trial_index: 0,
    is_catch: false,
    stim_json: "{}",
    onset_ts_ms: 1500.25,
    response_key: "Space",
    rt_ms: 312.5,
    outcome: "hit" as const,
    frame_drops: 0,
    extra_json: null,
  };
  const completion = { sessionId: "s1", trials: [trial], summaryJson: '{"n":1}', status: "completed" as const };
  const sessionInput = {
    patient_id: "p1",
    protocol_id: null,
    protocol_snapshot_json: "{}",
    test_type: "central_rt" as const,
    session_label: "pre",
    rng_seed: -7,
    calibration_json: '{"screenWidthMm":530,"viewingDistanceCm":60}',
    environment_json: '{"dpr":2}',
    readiness_json: null,
  };

  it.each<[string, () => Promise<unknown>, string, unknown]>([
    [
      "seeding",
      () => seedBuiltinProtocols([["Standard", "central_rt", "{}"]]),
      "seed_builtin_protocols",
      { defs: [["Standard", "central_rt", "{}"]] },
    ],
    ["creating a session", () => createSession(sessionInput), "create_session", { input: sessionInput }],
    ["completing a session", () => completeSession(completion), "complete_session", completion],
  ])("%s sends its arguments as given and passes a refusal on", async (_name, run, cmd, args) => {
    (fake.handlers as Record<string, unknown>)[cmd] = () => null;
    await run();
    expect(fake.calls).toEqual([{ cmd, args }]);
    (fake.handlers as Record<string, unknown>)[cmd] = () => refuse("database error: FOREIGN KEY constraint failed");
    await expect(run()).rejects.toHaveProperty("message", "database error: FOREIGN KEY constraint failed");
    expect(fake.calls).toHaveLength(2);
  });
});
