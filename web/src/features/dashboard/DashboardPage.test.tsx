import { QueryClientProvider } from "@tanstack/react-query";
import {
  RouterProvider,
  createMemoryHistory,
  createRootRoute,
  createRoute,
  createRouter,
} from "@tanstack/react-router";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { createQueryClient } from "../../api";
import type { Patient, Session } from "../../lib/records";
import { type FakeBridge, type FakeHandlers, installFakeBridge, refuse } from "../../testing/fakeBridge";
import { patient, session, summaryJson } from "../../testing/fixtures";
import { DAY_MS } from "./analytics";
import { DashboardPage, formatChange } from "./DashboardPage";

let bridge: FakeBridge | null = null;
afterEach(() => {
  cleanup();
  bridge?.uninstall();
});

const ago = (days: number) => new Date(Date.now() - days * DAY_MS).toISOString().replace("Z", "+00:00");

interface Store {
  patients: Patient[];
  sessions: Session[];
}

function renderDashboard(store: Store | Promise<Store>, handlers: FakeHandlers = {}) {
  const answer = Promise.resolve(store);
  bridge = installFakeBridge({
    list_patients: async ({ includeArchived }) => (await answer).patients.filter((p) => includeArchived || !p.archived),
    list_all_sessions: async () => (await answer).sessions,
    ...handlers,
  });
  const root = createRootRoute();
  const page = (path: string) =>
    createRoute({ getParentRoute: () => root, path, component: () => <p>page {path}</p> });
  const router = createRouter({
    routeTree: root.addChildren([
      createRoute({ getParentRoute: () => root, path: "/", component: DashboardPage }),
      page("/patients/$id"),
      page("/sessions/$id"),
      page("/run-test"),
    ]),
    history: createMemoryHistory({ initialEntries: ["/"] }),
  });
  render(
    <QueryClientProvider client={createQueryClient()}>
      <RouterProvider router={router} />
    </QueryClientProvider>,
  );
  return router;
}

const tileValues = () =>
  Array.from(document.querySelectorAll(".tile")).map((t) => t.querySelector(".tile__value")!.textContent);

describe("DashboardPage", () => {
  it("shows dashes and empty lines while the records load", async () => {
    renderDashboard(new Promise<Store>(() => {}));
    await screen.findByText("Dashboard");
    expect(tileValues()).toEqual(["—", "—", "—", "—"]);
    expect(screen.getByText("No finished sessions yet.")).toBeTruthy();
    expect(document.querySelector(".dash-followup")).toBeNull();
  });

  it("counts patients, this week's tests and pairs, and shows a zero median as a gain", async () => {
    const pre = (id: string, patientId: string, days: number, meanRtMs: number) =>
      session({ id, patient_id: patientId, started_at: ago(days), summary_json: summaryJson({ meanRtMs }) });
    const post = (id: string, patientId: string, days: number, meanRtMs: number) => ({
      ...pre(id, patientId, days, meanRtMs),
      session_label: "post",
    });
    renderDashboard({
      patients: [patient({ id: "a" }), patient({ id: "b" }), patient({ id: "c", archived: true })],
      // Newest first, as the store lists them; improvements +10 % and -10 %: median 0.
      sessions: [
        post("s4", "b", 1, 440),
        post("s3", "a", 2, 360),
        session({ id: "s5", patient_id: "a", started_at: ago(0.5), status: "in_progress" }),
        pre("s2", "b", 20, 400),
        pre("s1", "a", 21, 400),
      ],
    });
    await screen.findByText("▲ 0.0%");
    expect(tileValues()).toEqual(["2", "2", "2", "▲ 0.0%"]);
    expect(document.querySelectorAll(".tile")[3].textContent).toBe("▲ 0.0%Median improvement since pre");
    expect(document.querySelectorAll(".tile__value--good")).toHaveLength(1);
    // The in-progress session never shows among the recent ones.
    expect(document.querySelectorAll(".dash-grid--second tbody tr")).toHaveLength(4);
  });

  it("lists six reminders of nine, each opening its patient", async () => {
    const patients = Array.from({ length: 9 }, (_, i) => patient({ id: `p${i}`, last_name: `Last${i}`, first_name: "" }));
    const router = renderDashboard({
      patients,
      sessions: patients.map((p, i) => session({ id: `s${i}`, patient_id: p.id, started_at: ago(40 + i) })),
    });
    const card = await screen.findByRole("region", { name: "Follow-up due" });
    const rows = within(card).getAllByRole("row");
    expect(rows).toHaveLength(6);
    // Untrimmed names, as the dashboard lists them.
    expect(rows[0].textContent).toContain("Last0, ");
    expect(within(card).getByText("3 more reminders not shown.")).toBeTruthy();
    await act(async () => fireEvent.click(rows[1]));
    expect(router.state.location.pathname).toBe("/patients/p1");
  });

  it("badges recent sessions by status, quality and label, naming archived patients too", async () => {
    const router = renderDashboard({
      patients: [patient({ id: "a", last_name: "Archived", first_name: "Ann", archived: true })],
      sessions: [
        session({ id: "x1", patient_id: "a", status: "aborted", started_at: ago(1) }),
        session({ id: "x2", patient_id: "a", started_at: ago(2), summary_json: summaryJson({ nFalseAlarms: 3, meanRtMs: 401.6 }) }),
        session({ id: "x3", patient_id: "a", started_at: ago(3), session_label: "post", summary_json: "{broken" }),
        session({ id: "x4", patient_id: "a", started_at: ago(4), session_label: "follow_up" }),
        session({ id: "x5", patient_id: "unknown", started_at: ago(5) }),
      ],
    });
    await screen.findByText("aborted");
    const rows = within(document.querySelector(".dash-grid--second")!).getAllByRole("row");
    const cells = rows.map((r) => Array.from(r.querySelectorAll("td")).map((td) => td.textContent));
    expect(cells.map((c) => [c[0], c[3], c[4]])).toEqual([
      ["Archived, Ann", "—", "aborted"],
      ["Archived, Ann", "402 ms", "Check quality"],
      ["Archived, Ann", "—", "post"],
      ["Archived, Ann", "—", "follow_up"],
      ["…", "—", "pre"],
    ]);
    expect(cells[0][1]).toBe("Peripheral RT");
    expect(cells[0][2]).toBe(ago(1).slice(0, 10));
    // No reminder for an archived patient, however overdue.
    expect(document.querySelector(".dash-followup")).toBeNull();
    await act(async () => fireEvent.keyDown(rows[2], { key: "Enter" }));
    expect(router.state.location.pathname).toBe("/sessions/x3");
  });

  it("names the failure when the records cannot be read", async () => {
    renderDashboard({ patients: [], sessions: [] }, { list_all_sessions: () => refuse("database error: disk I/O error") });
    // The cache retries a failed read once, a second later.
    const line = await screen.findByText(/disk I\/O error/, {}, { timeout: 3000 });
    expect(line.textContent).toBe("Could not load the practice's records: database error: disk I/O error");
  });
});

describe("formatChange", () => {
  it.each([
    [12.25, "▲ 12.3%", true],
    [0, "▲ 0.0%", true],
    [-4, "▼ 4.0%", false],
  ])("%d reads %s", (percent, text, gain) => {
    expect(formatChange(percent)).toEqual({ text, gain });
  });
});
