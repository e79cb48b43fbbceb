import { QueryClientProvider } from "@tanstack/react-query";
import { createHashHistory, RouterProvider } from "@tanstack/react-router";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createQueryClient } from "../api";
import { builtinProtocols } from "../features/protocols";
import { testRunStore } from "../features/test-run";
import { installFakeBridge, refuse, type FakeBridge, type FakeHandlers } from "../testing/fakeBridge";
import { patient, session, trial } from "../testing/fixtures";
import { createAppRouter } from "./routes";

const CALIBRATION = '{"screenWidthMm":530,"viewingDistanceCm":60}';

let fake: FakeBridge | null = null;
let router: ReturnType<typeof createAppRouter> | null = null;

beforeEach(() => {
  // The router resets the window's scroll on navigation; jsdom has no scrolling.
  vi.spyOn(window, "scrollTo").mockImplementation(() => {});
  // The guide scrolls its area to the top; jsdom's elements cannot scroll.
  Element.prototype.scrollTo ??= () => {};
});

afterEach(() => {
  cleanup();
  router?.history.destroy();
  fake?.uninstall();
  testRunStore.getState().setTestRunning(false);
  document.documentElement.removeAttribute("data-theme");
  vi.restoreAllMocks();
});

function renderShell(path: string, settings: Record<string, string> = {}, handlers: FakeHandlers = {}) {
  window.history.replaceState(null, "", `#${path}`);
  fake = installFakeBridge({
    get_setting: ({ key }) => settings[key] ?? null,
    seed_builtin_protocols: () => null,
    "plugin:window|is_maximized": () => false,
    ...handlers,
  });
  router = createAppRouter(createHashHistory());
  const app = router;
  render(
    <QueryClientProvider client={createQueryClient()}>
      <RouterProvider router={app} />
    </QueryClientProvider>,
  );
  return { fake, router: app };
}

const pathname = () => router!.state.location.pathname;
const settled = () => waitFor(() => expect(fake!.callsOf("get_setting").length).toBeGreaterThan(0));

describe("first-run redirect", () => {
  it("replaces the first page with the wizard, so back cannot return to it", async () => {
    const entries = window.history.length;
    renderShell("/");
    await waitFor(() => expect(pathname()).toBe("/calibration"));
    expect(window.location.hash).toBe("#/calibration");
    expect(window.history.length).toBe(entries);
    expect(await screen.findByRole("heading", { name: "Display calibration" })).toBeTruthy();
  });

  it.each([
    ["nothing stored, a guide topic", "/help/faq-troubleshooting", {}, "/help/faq-troubleshooting"],
    ["a stored text that is not JSON", "/patients", { calibration: "{broken" }, "/calibration"],
    ["a stored calibration", "/patients", { calibration: CALIBRATION }, "/patients"],
  ])("%s", async (_, start, settings, end) => {
    renderShell(start, settings);
    await settled();
    await waitFor(() => expect(pathname()).toBe(end));
    // Give a late redirect the chance to show itself.
    await act(() => new Promise((r) => setTimeout(r, 20)));
    expect(pathname()).toBe(end);
  });

  it("sends every entry but the guide back to the wizard", async () => {
    renderShell("/calibration");
    await settled();
    fireEvent.click(screen.getByRole("link", { name: "Patients" }));
    await waitFor(() => expect(pathname()).toBe("/calibration"));
    fireEvent.click(screen.getByRole("link", { name: "Guide" }));
    await waitFor(() => expect(pathname()).toBe("/help"));
  });
});

describe("shell chrome", () => {
  it("keeps the chrome and leaves the content empty for a path outside the table", async () => {
    renderShell("/Patients/extra", { calibration: CALIBRATION });
    await settled();
    expect(screen.getAllByRole("link").map((a) => a.textContent)).toEqual([
      "Dashboard",
      "Patients",
      "Run Test",
      "Protocols",
      "Settings",
      "Guide",
    ]);
    expect(document.querySelector(".titlebar")).not.toBeNull();
    await act(() => new Promise((r) => setTimeout(r, 20)));
    expect(document.querySelector("main.content")!.childElementCount).toBe(0);
  });

  it("marks the current entry only", async () => {
    renderShell("/patients/p1", { calibration: CALIBRATION });
    await settled();
    const active = () => Array.from(document.querySelectorAll(".navlink--active")).map((a) => a.textContent);
    expect(active()).toEqual(["Patients"]);
    fireEvent.click(screen.getByRole("link", { name: "Dashboard" }));
    await waitFor(() => expect(active()).toEqual(["Dashboard"]));
  });

  it("seeds the built-in protocols once per load and only logs a refusal", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    renderShell("/", { calibration: CALIBRATION }, { seed_builtin_protocols: () => refuse("database error: locked") });
    await settled();
    fireEvent.click(screen.getByRole("link", { name: "Patients" }));
    fireEvent.click(screen.getByRole("link", { name: "Dashboard" }));
    await waitFor(() => expect(logged).toHaveBeenCalled());
    const seeds = fake!.callsOf("seed_builtin_protocols");
    expect(seeds).toHaveLength(1);
    const defs = seeds[0].defs as [string, string, string][];
    expect(defs.map(([name, type, text]) => [name, type, JSON.parse(text)])).toEqual(
      builtinProtocols.map((d) => [d.name, d.testType, d]),
    );
    expect(String(logged.mock.calls[0])).toContain("database error: locked");
  });

  it.each([
    ['"dark"', "dark"],
    ['"light"', "light"],
    ["dark", null],
    ['"blue"', null],
    [null, null],
  ])("a stored theme %j sets data-theme %j", async (stored, expected) => {
    renderShell("/", stored === null ? { calibration: CALIBRATION } : { calibration: CALIBRATION, theme: stored });
    await settled();
    await waitFor(() => expect(fake!.callsOf("get_setting").some((a) => a.key === "theme")).toBe(true));
    await act(() => new Promise((r) => setTimeout(r, 20)));
    expect(document.documentElement.getAttribute("data-theme")).toBe(expected);
  });

  it("takes the first id of /compare/a/b as the pre session and the second as the post", async () => {
    const stored = {
      a: { ...session({ id: "a", started_at: "2026-03-01T09:00:00+00:00" }), trials: [trial()] },
      b: { ...session({ id: "b", session_label: "post", started_at: "2026-04-01T09:00:00+00:00" }), trials: [trial()] },
    };
    renderShell("/compare/a/b", { calibration: CALIBRATION }, {
      get_session_with_trials: ({ id }) => stored[id as "a" | "b"],
      get_patient: () => patient({ id: "p1" }),
    });
    expect(await screen.findByRole("columnheader", { name: "Pre (2026-03-01)" })).toBeTruthy();
    expect(screen.getByRole("columnheader", { name: "Post (2026-04-01)" })).toBeTruthy();
  });

  it("scrolls the content area back to the top on every path change", async () => {
    renderShell("/", { calibration: CALIBRATION });
    await settled();
    const content = document.querySelector<HTMLElement>("main.content")!;
    content.scrollTop = 500;
    content.scrollLeft = 40;
    // jsdom lays nothing out, so keep the values the page sets.
    let top = 500;
    let left = 40;
    Object.defineProperty(content, "scrollTop", { get: () => top, set: (v: number) => (top = v), configurable: true });
    Object.defineProperty(content, "scrollLeft", { get: () => left, set: (v: number) => (left = v), configurable: true });
    fireEvent.click(screen.getByRole("link", { name: "Protocols" }));
    await waitFor(() => expect(pathname()).toBe("/protocols"));
    expect([top, left]).toEqual([0, 0]);
  });
});

describe("F1 and a running test", () => {
  it("F1 opens the guide, from the guide too, but not while a test runs", async () => {
    renderShell("/help/test-guides", { calibration: CALIBRATION });
    await settled();
    const press = () => fireEvent.keyDown(window, { key: "F1" });
    expect(press()).toBe(false); // default suppressed
    await waitFor(() => expect(pathname()).toBe("/help"));
    await act(() => router!.navigate({ to: "/settings" }));
    act(() => testRunStore.getState().setTestRunning(true));
    expect(press()).toBe(true);
    await act(() => new Promise((r) => setTimeout(r, 20)));
    expect(pathname()).toBe("/settings");
    act(() => testRunStore.getState().setTestRunning(false));
    press();
    await waitFor(() => expect(pathname()).toBe("/help"));
  });

  it("hides the chrome, keeps the banner holder, and holds the page against back", async () => {
    renderShell("/patients", { calibration: CALIBRATION });
    await settled();
    await act(() => router!.navigate({ to: "/run-test" }));
    const page = await screen.findByRole("heading", { name: "Run Test" });

    act(() => testRunStore.getState().setTestRunning(true));
    expect(document.querySelector(".titlebar")).toBeNull();
    expect(document.querySelector(".sidebar")).toBeNull();
    expect(document.querySelector(".frame")!.className).toBe("frame frame--fullscreen");
    expect(document.querySelector(".app")!.className).toBe("app app--fullscreen");
    expect(document.querySelector("main")!.className).toBe("content content--fullscreen");
    expect(document.querySelector(".update-banner-holder--hidden")).not.toBeNull();

    const popped = () => new Promise((r) => window.addEventListener("popstate", r, { once: true }));
    for (let i = 0; i < 2; i++) {
      const back = popped();
      window.history.back();
      await act(() => back);
      await act(() => new Promise((r) => setTimeout(r, 20)));
      expect(pathname()).toBe("/run-test");
    }

    act(() => testRunStore.getState().setTestRunning(false));
    await act(() => new Promise((r) => setTimeout(r, 30)));
    expect(pathname()).toBe("/run-test");
    expect(screen.getByRole("heading", { name: "Run Test" })).toBe(page); // not mounted afresh
    expect(document.querySelector(".sidebar")).not.toBeNull();

    // The extra entry is gone: one step back leaves the page the test ran on.
    window.history.back();
    await waitFor(() => expect(pathname()).toBe("/patients"));
  });
});
