import { QueryClientProvider } from "@tanstack/react-query";
import { createMemoryHistory, createRootRoute, createRoute, createRouter, RouterProvider } from "@tanstack/react-router";
import { cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import { createQueryClient } from "../../api";
import type { Session } from "../../lib/records";
import { installFakeBridge, refuse, type FakeBridge, type FakeHandlers } from "../../testing/fakeBridge";
import { patient, session } from "../../testing/fixtures";
import { PatientPage } from "./PatientPage";

// A trend is drawn once its box has a laid-out width; the page only has to place the trends.
vi.mock("../results", async (original) => {
  function RtTrendChart({ sessions }: { sessions: Session[] }) {
    return <div data-trend={sessions.map((s) => s.id).join(" ")} />;
  }
  return { ...(await original<object>()), RtTrendChart };
});

let bridge: FakeBridge;

afterEach(() => {
  cleanup();
  bridge.uninstall();
});

function renderPage(handlers: FakeHandlers) {
  const record = patient();
  bridge = installFakeBridge({ get_patient: () => record, ...handlers });
  const root = createRootRoute();
  const routeTree = root.addChildren([createRoute({ getParentRoute: () => root, path: "/patients/$id", component: PatientPage })]);
  const router = createRouter({ routeTree, history: createMemoryHistory({ initialEntries: [`/patients/${record.id}`] }) });
  render(
    <QueryClientProvider client={createQueryClient()}>
      <RouterProvider router={router} />
    </QueryClientProvider>,
  );
}

it("draws the trend of each test type with two completed sessions, in the order the types first appear", async () => {
  const types = ["central_rt", "peripheral_rt", "visual_field", "choice_rt"];
  // Newest first: two completed sessions of each type, and one unfinished one that draws nothing.
  const sessions = [
    session({ id: "u1", test_type: "central_rt", status: "in_progress" }),
    ...types.map((t) => session({ id: `${t}-2`, test_type: t })),
    ...types.map((t) => session({ id: `${t}-1`, test_type: t })),
  ];
  renderPage({ list_sessions_for_patient: () => sessions });

  await waitFor(() => expect(document.querySelectorAll("[data-trend]")).toHaveLength(4), { timeout: 5000 });
  expect([...document.querySelectorAll("[data-trend]")].map((e) => e.getAttribute("data-trend"))).toEqual(
    types.map((t) => `${t}-2 ${t}-1`),
  );
});

it("waits for the sessions before drawing the patient, so it never reads as a patient without any", async () => {
  let answer: (sessions: Session[]) => void = () => {};
  renderPage({ list_sessions_for_patient: () => new Promise<Session[]>((resolve) => (answer = resolve)) });
  await waitFor(() => expect(bridge.callsOf("get_patient")).toHaveLength(1));
  await new Promise((r) => setTimeout(r, 50));
  expect(screen.getByText("Loading patient…")).toBeTruthy();
  expect(screen.queryByText(/No tests yet/)).toBeNull();
  answer([session({ id: "a" }), session({ id: "b" })]);
  expect(await screen.findByText("Doe, Jane")).toBeTruthy();
  expect(screen.getByText("2 completed sessions")).toBeTruthy();
});

it("draws the patient without sessions at their first failed load, not after the retry", async () => {
  renderPage({ list_sessions_for_patient: () => refuse("database error: locked") });
  expect(await screen.findByText(/No tests yet/, undefined, { timeout: 600 })).toBeTruthy();
  expect(screen.getByText("0 completed sessions")).toBeTruthy();
});
