import { QueryClientProvider } from "@tanstack/react-query";
import {
  createMemoryHistory,
  createRootRoute,
  createRoute,
  createRouter,
  Outlet,
  RouterProvider,
} from "@tanstack/react-router";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createQueryClient, queryKeys } from "../../api";
import type { CompleteSessionArgs } from "../../lib/commands";
import type { Protocol, Session, SessionInput, Trial } from "../../lib/records";
import { patient, session } from "../../testing/fixtures";
import { installFakeBridge, refuse, type FakeBridge } from "../../testing/fakeBridge";
import { builtinProtocols } from "../protocols";
import type { TestScreenProps } from "./TestScreen";
import { testRunStore } from "./testRunStore";

// The real screen needs a display; this one ends the test on a button press, with every planned
// trial answered, or with the practice trials only.
vi.mock("./TestScreen", () => ({
  TestScreen: ({ trials, onFinished }: TestScreenProps) => {
    const answered = (entries: typeof trials) =>
      entries.map((planned) => ({
        planned,
        onsetTs: 1000,
        responseKey: planned.isCatch ? null : "Space",
        rtMs: planned.isCatch ? null : 300,
        outcome: planned.isCatch ? ("correct" as const) : ("hit" as const),
        frameDrops: 0,
        prematurePresses: 0,
      }));
    return (
      <div>
        <button onClick={() => onFinished(answered(trials), false)}>finish all</button>
        <button onClick={() => onFinished(answered(trials.filter((t) => t.isPractice)), true)}>abort in practice</button>
        <button onClick={() => onFinished(answered(trials.slice(0, firstMeasured(trials) + 1)), true)}>
          abort after one measured
        </button>
        {/* A double click on the overlay's Abort: two end reports before anything answers. */}
        <button
          onClick={() => {
            onFinished(answered(trials.slice(0, firstMeasured(trials) + 1)), true);
            onFinished(answered(trials.slice(0, firstMeasured(trials) + 1)), true);
          }}
        >
          abort twice
        </button>
      </div>
    );
  },
}));

const firstMeasured = (trials: TestScreenProps["trials"]) => trials.findIndex((t) => !t.isPractice);

const { NewTestPage } = await import("./NewTestPage");

const ada = patient({ id: "p-ada", first_name: "Ada", last_name: "Lovelace", external_id: "C-1" });
const grace = patient({ id: "p-grace", first_name: "Grace", last_name: "Hopper" });
const archived = patient({ id: "p-old", first_name: "Old", last_name: "Record", archived: true });

function protocolOf(name: string, definition: object): Protocol {
  return {
    id: `pr-${name}`,
    name,
    test_type: "central_rt",
    params_json: JSON.stringify(definition),
    is_builtin: false,
    archived: false,
    created_at: "2026-01-01 10:00:00",
  };
}

const central = builtinProtocols[1];
const shortCentral = protocolOf("Short", { ...central, trials: { ...central.trials, count: 3, practiceCount: 2 } });
const tooLarge = protocolOf("Huge", {
  ...builtinProtocols[2],
  layout: { ...builtinProtocols[2].layout, repetitionsPerPoint: 10_000 },
});
const broken = protocolOf("Broken", { ...central, trials: { ...central.trials, count: 0 } });

let bridge: FakeBridge;
let created: Session;
let storedTrials: Trial[];

// The store's own answers to completing a session, and to reading it back.
const UNIQUE_REFUSAL = "database error: UNIQUE constraint failed: trials.session_id, trials.trial_index";
function storeCompletes({ trials, status, summaryJson }: CompleteSessionArgs): Session {
  if (created.status !== "in_progress" && trials.length > 0 && storedTrials.length > 0) refuse(UNIQUE_REFUSAL);
  if (created.status !== "in_progress") refuse(`session ${created.id} was not found or is already finalized`);
  created = { ...created, status, summary_json: summaryJson, completed_at: "2026-03-05T10:00:00+00:00" };
  storedTrials = trials;
  return created;
}

function setUpBridge(completion: (args: CompleteSessionArgs) => unknown = storeCompletes) {
  storedTrials = [];
  bridge = installFakeBridge({
    list_patients: () => [ada, grace],
    list_protocols: () => [shortCentral, tooLarge, broken],
    get_setting: ({ key }) => (key === "calibration" ? '{"screenWidthMm":530,"viewingDistanceCm":60}' : null),
    list_sessions_for_patient: () => [
      session({ id: "old", status: "completed", calibration_json: '{"screenWidthMm":530,"viewingDistanceCm":45}' }),
    ],
    find_comparison_session: () => null,
    create_session: ({ input }) => {
      created = session({ ...(input as SessionInput), id: "s-new", status: "in_progress", completed_at: null });
      return created;
    },
    complete_session: (args) => completion(args) as Session,
    get_session_with_trials: () => ({ ...created, trials: storedTrials }),
    discard_session: () => null,
  });
}

async function showPage(patientId?: string, client = createQueryClient()) {
  const rootRoute = createRootRoute({ component: Outlet });
  const page = createRoute({ getParentRoute: () => rootRoute, path: "/run-test", component: NewTestPage });
  const results = createRoute({ getParentRoute: () => rootRoute, path: "/sessions/$id", component: () => <p>results</p> });
  const router = createRouter({
    routeTree: rootRoute.addChildren([page, results]),
    history: createMemoryHistory({ initialEntries: ["/"] }),
  });
  await router.navigate({ to: "/run-test", state: patientId ? { patientId } : undefined });
  render(
    <QueryClientProvider client={client}>
      <RouterProvider router={router} />
    </QueryClientProvider>,
  );
  await screen.findByText("Run Test");
  return router;
}

async function choose(fieldLabel: string, option: string) {
  fireEvent.click(screen.getByLabelText(fieldLabel));
  fireEvent.click(await screen.findByRole("option", { name: new RegExp(option) }));
}

function beginButton() {
  return screen.getByRole("button", { name: /Begin Test/ });
}

async function begin() {
  await choose("Protocol", "Short");
  await waitFor(() => expect(beginButton()).toHaveProperty("disabled", false));
  fireEvent.click(beginButton());
  await screen.findByRole("button", { name: "finish all" });
}

beforeEach(() => {
  setUpBridge();
});

afterEach(() => {
  cleanup();
  bridge.uninstall();
  testRunStore.getState().setTestRunning(false);
});

describe("setup", () => {
  it("preselects the patient, starts from the last distance and creates the session on Begin", async () => {
    await showPage(ada.id);
    await waitFor(() => expect(screen.getByLabelText("Patient").textContent).toContain("Lovelace, Ada"));
    await waitFor(() => expect(screen.getByLabelText("Viewing distance (cm)")).toHaveProperty("value", "45"));
    expect(screen.getByText("From this patient's last session.")).toBeTruthy();
    fireEvent.click(screen.getByRole("radio", { name: "Interim" }));
    await begin();

    const [{ input }] = bridge.callsOf("create_session") as { input: SessionInput }[];
    expect(input.patient_id).toBe(ada.id);
    expect(input.session_label).toBe("interim");
    expect(input.calibration_json).toBe('{"screenWidthMm":530,"viewingDistanceCm":45}');
    expect(input.protocol_snapshot_json).toBe(shortCentral.params_json);
    // The flag is set by an effect of the test stage, which may run after the stage has painted.
    await waitFor(() => expect(testRunStore.getState().testRunning).toBe(true));
  });

  it("says beside a disabled Begin Test what is still to be chosen", async () => {
    await showPage();
    const start = () => within(screen.getByRole("region", { name: "Begin the test" }));
    expect(start().getByText("Choose the patient and the protocol to begin.")).toBeTruthy();
    await choose("Protocol", "Short");
    expect(start().getByText("Choose the patient to begin.")).toBeTruthy();
    expect(beginButton()).toHaveProperty("disabled", true);
    await choose("Patient", "Lovelace");
    await waitFor(() => expect(beginButton()).toHaveProperty("disabled", false));
    expect(start().queryByText(/to begin\./)).toBeNull();
  });

  it("leaves an archived preselection empty", async () => {
    await showPage(archived.id);
    await waitFor(() => expect(screen.getByLabelText("Patient").textContent).toContain("Choose a patient…"));
  });

  it("finds a patient in the picker without typing the accents", async () => {
    bridge.handlers.list_patients = () => [ada, patient({ id: "p-bj", first_name: "Bjørn", last_name: "Núñez" })];
    await showPage();
    fireEvent.click(screen.getByLabelText("Patient"));
    await screen.findByRole("option", { name: /Bjørn/ });
    fireEvent.change(screen.getByRole("searchbox", { name: "Search" }), { target: { value: "nunez, bjorn" } });
    expect(screen.getAllByRole("option").map((o) => o.textContent)).toEqual(["Núñez, Bjørn"]);
  });

  it("keeps a just-restored patient whom only the outdated cached list lacks", async () => {
    const client = createQueryClient();
    client.setQueryData(queryKeys.patientList(false), [ada]);
    await client.invalidateQueries({ queryKey: queryKeys.patientLists() });
    const restored = { ...archived, archived: false };
    bridge.handlers.list_patients = () => [ada, restored];
    await showPage(restored.id, client);
    await waitFor(() => expect(bridge.callsOf("list_patients")).toHaveLength(1));
    await waitFor(() => expect(screen.getByLabelText("Patient").textContent).toContain("Record, Old"));
  });

  it.each([
    ["Huge", /more than one test can run/],
    ["Broken", /This protocol cannot be used: trials\.count/],
  ])("shows why protocol %s cannot start and stores nothing", async (name, reason) => {
    await showPage(ada.id);
    await choose("Protocol", name);
    expect(await screen.findByText(reason)).toBeTruthy();
    expect(beginButton()).toHaveProperty("disabled", true);
    fireEvent.click(beginButton());
    expect(bridge.callsOf("create_session")).toHaveLength(0);
  });

  it("keeps the form and shows the store's words when the session cannot be created", async () => {
    bridge.handlers.create_session = () => refuse("database error: disk is full");
    await showPage(ada.id);
    await choose("Protocol", "Short");
    await waitFor(() => expect(beginButton()).toHaveProperty("disabled", false));
    fireEvent.click(beginButton());
    expect(await screen.findByText("database error: disk is full")).toBeTruthy();
    expect(testRunStore.getState().testRunning).toBe(false);
  });
});

describe("the end of a test", () => {
  it("completes in one call with every measured and catch trial, then shows the done stage", async () => {
    await showPage(ada.id);
    await begin();
    fireEvent.click(screen.getByRole("button", { name: "finish all" }));
    expect(await screen.findByText("Test complete")).toBeTruthy();
    const [args] = bridge.callsOf("complete_session");
    expect(args.status).toBe("completed");
    expect((args.trials as unknown[]).length).toBe(3);
    expect(JSON.parse(args.summaryJson as string).nMeasured).toBe(3);
    expect(screen.getByText("300")).toBeTruthy();
    expect(testRunStore.getState().testRunning).toBe(false);
  });

  it("counts the refusal of an already closed session as done", async () => {
    setUpBridge(() => refuse("session s-new was not found or is already finalized"));
    bridge.handlers.get_session_with_trials = () => refuse("session s-new");
    await showPage(ada.id);
    await begin();
    fireEvent.click(screen.getByRole("button", { name: "finish all" }));
    expect(await screen.findByText("Test complete")).toBeTruthy();
  });

  it("keeps every trial for a retry when saving fails and the session is still in progress", async () => {
    let attempts = 0;
    setUpBridge((args) => (++attempts === 1 ? refuse("database error: database is locked") : storeCompletes(args)));
    await showPage(ada.id);
    await begin();
    fireEvent.click(screen.getByRole("button", { name: "finish all" }));
    expect(await screen.findByText(/3 trial records could not be saved/)).toBeTruthy();
    expect(screen.getByText("database error: database is locked")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Try saving again" }));
    expect(await screen.findByText("Test complete")).toBeTruthy();
    const [first, second] = bridge.callsOf("complete_session");
    expect(second).toEqual(first);
  });

  it("marks the session lists stale once the test is saved", async () => {
    const client = createQueryClient();
    client.setQueryData(queryKeys.allSessions(), []);
    await showPage(ada.id, client);
    await begin();
    const listsBefore = bridge.callsOf("list_sessions_for_patient").length;
    fireEvent.click(screen.getByRole("button", { name: "finish all" }));
    await screen.findByText("Test complete");
    expect(client.getQueryState(queryKeys.allSessions())?.isInvalidated).toBe(true);
    await waitFor(() => expect(bridge.callsOf("list_sessions_for_patient").length).toBeGreaterThan(listsBefore));
  });

  it("stores a test aborted after a measured trial as aborted, with that trial", async () => {
    await showPage(ada.id);
    await begin();
    fireEvent.click(screen.getByRole("button", { name: "abort after one measured" }));
    expect(await screen.findByText("Test stopped early")).toBeTruthy();
    const [args] = bridge.callsOf("complete_session");
    expect(args.status).toBe("aborted");
    expect(args.trials).toHaveLength(1);
  });

  it("sends one completion when the end is reported twice at once", async () => {
    await showPage(ada.id);
    await begin();
    fireEvent.click(screen.getByRole("button", { name: "abort twice" }));
    expect(await screen.findByText("Test stopped early")).toBeTruthy();
    expect(bridge.callsOf("complete_session")).toHaveLength(1);
    expect(created.status).toBe("aborted");
  });

  it("is done when a retry is refused because an earlier call already saved the session", async () => {
    let attempts = 0;
    setUpBridge((args) => {
      storeCompletes(args);
      // The first call got through, but its answer did not come back.
      return ++attempts === 1 ? refuse("the program did not answer") : created;
    });
    let reads = 0;
    bridge.handlers.get_session_with_trials = () =>
      ++reads === 1 ? refuse("database error: database is locked") : { ...created, trials: storedTrials };
    await showPage(ada.id);
    await begin();
    fireEvent.click(screen.getByRole("button", { name: "finish all" }));
    expect(await screen.findByText("the program did not answer")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Try saving again" }));
    expect(await screen.findByText("Test complete")).toBeTruthy();
    expect(bridge.callsOf("complete_session")).toHaveLength(2);
    expect(storedTrials).toHaveLength(3);
  });

  it("asks the readiness afresh when another test is run for another patient", async () => {
    await showPage(ada.id);
    fireEvent.click(screen.getByRole("radio", { name: "Post-treatment" }));
    fireEvent.change(screen.getByLabelText("Hours slept"), { target: { value: "4" } });
    fireEvent.click(screen.getByRole("radio", { name: "very tired" }));
    fireEvent.change(screen.getByLabelText("Notes"), { target: { value: "new glasses" } });
    await begin();
    fireEvent.click(screen.getByRole("button", { name: "finish all" }));
    fireEvent.click(await screen.findByRole("button", { name: "Run another test" }));
    await screen.findByText("Run Test");
    // The same patient keeps the answers; another one starts from the defaults.
    expect(screen.getByLabelText("Notes")).toHaveProperty("value", "new glasses");
    await choose("Patient", "Hopper");
    expect(screen.getByLabelText("Hours slept")).toHaveProperty("value", "");
    expect(screen.getByRole("radio", { name: "slightly tired" }).getAttribute("aria-checked")).toBe("true");
    expect(screen.getByLabelText("Notes")).toHaveProperty("value", "");
    expect(screen.getByRole("radio", { name: "Post-treatment" }).getAttribute("aria-checked")).toBe("true");
    expect(screen.getByLabelText("Protocol").textContent).toContain("Short");
  });

  it("labels a post session's change as the improvement since pre, ▲ for no change", async () => {
    bridge.handlers.find_comparison_session = ({ label }) =>
      label === "pre" ? session({ id: "pre-1", patient_id: ada.id, summary_json: '{"meanRtMs":300}' }) : null;
    await showPage(ada.id);
    fireEvent.click(screen.getByRole("radio", { name: "Post-treatment" }));
    await begin();
    fireEvent.click(screen.getByRole("button", { name: "finish all" }));
    const tile = (await screen.findByText("Improvement since pre")).closest(".tile")!;
    const value = tile.querySelector(".tile__value")!;
    expect(value.textContent).toBe("▲ 0.0%");
    expect(value.className).toContain("tile__value--good");
  });

  it("discards a test aborted in practice and returns to the form with its entries", async () => {
    await showPage(ada.id);
    fireEvent.click(screen.getByRole("radio", { name: "Post-treatment" }));
    fireEvent.change(screen.getByLabelText("Notes"), { target: { value: "new glasses" } });
    await begin();
    fireEvent.click(screen.getByRole("button", { name: "abort in practice" }));
    await screen.findByText("Run Test");
    expect(bridge.callsOf("discard_session")).toEqual([{ sessionId: "s-new" }]);
    expect(bridge.callsOf("complete_session")).toHaveLength(0);
    expect(screen.getByRole("radio", { name: "Post-treatment" }).getAttribute("aria-checked")).toBe("true");
    expect(screen.getByLabelText("Notes")).toHaveProperty("value", "new glasses");
    expect(testRunStore.getState().testRunning).toBe(false);
  });

  it("stays on the done stage when the history steps back onto the same page", async () => {
    const router = await showPage(ada.id);
    await begin();
    // As the shell does while a test runs: a second entry for the same address.
    act(() => router.history.push(router.history.location.href, router.history.location.state));
    fireEvent.click(screen.getByRole("button", { name: "finish all" }));
    await screen.findByText("Test complete");
    await act(async () => {
      router.history.back();
      await new Promise((resolve) => setTimeout(resolve, 20));
    });
    expect(screen.getByText("Test complete")).toBeTruthy();
  });

  it("returns to the form when the page is opened anew from the done stage", async () => {
    const router = await showPage(ada.id);
    await begin();
    fireEvent.click(screen.getByRole("button", { name: "finish all" }));
    await screen.findByText("Test complete");
    await act(() => router.navigate({ to: "/run-test" }));
    expect(await screen.findByText("Run Test")).toBeTruthy();
    expect(within(document.body).queryByText("Test complete")).toBeNull();
  });
});
