import { QueryClientProvider } from "@tanstack/react-query";
import { createMemoryHistory, createRootRoute, createRoute, createRouter, RouterProvider } from "@tanstack/react-router";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createQueryClient } from "../../api";
import type { SessionWithTrials } from "../../lib/records";
import { installFakeBridge, refuse, type FakeBridge } from "../../testing/fakeBridge";
import { patient, session, summaryJson, trial } from "../../testing/fixtures";
import { serializeSummary, summarizeSession } from "../../domain/summary";
import { SessionResultsPage } from "./SessionResultsPage";

const exportsMock = vi.hoisted(() => ({
  saveTextFile: vi.fn(),
  savePdf: vi.fn(),
  buildReportDocument: vi.fn(),
  elementToPng: vi.fn(),
  logoToPng: vi.fn(),
}));
vi.mock("../exports", async (original) => ({ ...(await original<object>()), ...exportsMock }));

// The charting library needs a real layout engine; the page only has to place the views.
vi.mock("./lazyCharts", () => {
  const View = ({ height, size }: { height?: number; size?: number }) => <div data-chart style={{ height: height ?? size }} />;
  return {
    EccentricityRtChart: View,
    RtHistogram: View,
    SideDetectionChart: View,
    SideRtChart: View,
    TrialRtChart: View,
    VisualFieldMap: View,
    preloadCharts: () => Promise.resolve(),
  };
});

const trials = [
  trial({ trial_index: 0, rt_ms: 300, stim: { eccentricityDeg: 10, side: "left" } }),
  trial({ trial_index: 1, rt_ms: 400, stim: { eccentricityDeg: 10, side: "right" } }),
  trial({ trial_index: 2, outcome: "miss", rt_ms: null, stim: { eccentricityDeg: 20, side: "left" } }),
];
const recomputed = serializeSummary(summarizeSession(trials));

function stored(fields: Partial<SessionWithTrials> = {}): SessionWithTrials {
  return { ...session({ id: "s1", summary_json: '{"nMeasured":3}' }), trials, ...fields };
}

let bridge: FakeBridge;

function install(record: SessionWithTrials, comparison: SessionWithTrials | null = null, clinic: object | null = null) {
  bridge = installFakeBridge({
    get_session_with_trials: ({ id }) => (id === record.id ? record : refuse(`session ${id}`)),
    get_patient: () => patient(),
    get_setting: ({ key }) => (key === "clinic" && clinic !== null ? JSON.stringify(clinic) : null),
    find_comparison_session: () => comparison,
    list_sessions_for_patient: () => [record],
    refresh_session_summary: () => null,
  });
}

function renderAt(path: string) {
  const root = createRootRoute();
  const routeTree = root.addChildren([
    createRoute({ getParentRoute: () => root, path: "/sessions/$id", component: SessionResultsPage }),
  ]);
  const router = createRouter({ routeTree, history: createMemoryHistory({ initialEntries: [path] }) });
  return render(
    <QueryClientProvider client={createQueryClient()}>
      <RouterProvider router={router} />
    </QueryClientProvider>,
  );
}

/** The page has drawn every part and the exports can run. */
async function drawn() {
  await screen.findByText("Doe, Jane");
  await waitFor(() => expect(screen.getByText("PDF report").closest("button")?.disabled).toBe(false));
}

const tileValues = () => [...document.querySelectorAll(".tile")].map((t) => t.textContent);

beforeEach(() => {
  for (const fn of Object.values(exportsMock)) fn.mockReset();
});

afterEach(() => {
  cleanup();
  bridge.uninstall();
});

describe("summary write-back", () => {
  it("writes the recomputed text once when the stored one is of an older form", async () => {
    install(stored());
    renderAt("/sessions/s1");
    await screen.findByText("Mean RT");
    await waitFor(() => expect(bridge.callsOf("refresh_session_summary")).toHaveLength(1));
    expect(bridge.callsOf("refresh_session_summary")[0]).toEqual({ sessionId: "s1", summaryJson: recomputed });
    // Later loads of the patient and the lookups re-render the page but must not write again.
    await screen.findByText("Doe, Jane");
    expect(bridge.callsOf("refresh_session_summary")).toHaveLength(1);
  });

  it.each([
    ["the stored text already matches", stored({ summary_json: recomputed })],
    ["the session is still in progress", stored({ status: "in_progress", summary_json: null })],
  ])("writes nothing when %s", async (_what, record) => {
    install(record);
    renderAt("/sessions/s1");
    await screen.findByText("Doe, Jane");
    expect(bridge.callsOf("refresh_session_summary")).toHaveLength(0);
  });

  it("keeps showing the recomputed values when the write-back fails", async () => {
    install(stored());
    bridge.handlers.refresh_session_summary = () => refuse("database error: disk I/O error");
    renderAt("/sessions/s1");
    await screen.findByText("Doe, Jane");
    await waitFor(() => expect(bridge.callsOf("refresh_session_summary")).toHaveLength(1));
    expect(tileValues()).toEqual(["350 msMean RT", "350 msMedian RT", "50 msSD", "2/3Detected"]);
    expect(screen.queryByRole("alert")).toBeNull();
  });
});

describe("what the page shows", () => {
  it("shows the store's error in one line for an unknown session", async () => {
    install(stored());
    renderAt("/sessions/nope");
    const line = await screen.findByRole("alert", {}, { timeout: 4000 });
    expect(line.textContent).toContain("session nope");
    expect(document.querySelector(".tile")).toBeNull();
  });

  it("shows accuracy for choice RT only, and the status of an aborted session", async () => {
    const choice = [trial({ outcome: "correct", rt_ms: 300 }), trial({ trial_index: 1, outcome: "wrong_key", rt_ms: 350 })];
    install(stored({ test_type: "choice_rt", trials: choice, status: "aborted" }));
    renderAt("/sessions/s1");
    await screen.findByText("Accuracy");
    expect(tileValues()).toContain("50%Accuracy");
    expect(screen.getByText("aborted").className).toContain("badge");
    cleanup();
    bridge.uninstall();

    // A peripheral summary may carry an accuracy too; it is never shown.
    install(stored({ trials: choice }));
    renderAt("/sessions/s1");
    await screen.findByText("Doe, Jane");
    expect(screen.queryByText("Accuracy")).toBeNull();
  });

  it("leaves out only what stored texts that do not parse would have given", async () => {
    const damaged = [trial({ stim_json: "{nope", rt_ms: 333 }), ...trials.slice(1).map((t) => ({ ...t, trial_index: t.trial_index }))];
    install(
      stored({ session_label: "post", readiness_json: "not json", trials: damaged }),
      stored({ id: "pre", session_label: "pre", summary_json: "{torn" }),
    );
    renderAt("/sessions/s1");
    await screen.findByText("Doe, Jane");
    await screen.findByText("Compare with pre");
    await drawn();
    expect(screen.queryByText(/Improvement since pre/)).toBeNull();
    expect(screen.queryByText(/Before the test/)).toBeNull();
    expect(document.querySelector(".trial-table tbody td:nth-child(2)")?.textContent).toBe("—");
  });

  it("shows the change and the comparison button for a post session with a readable pre", async () => {
    install(
      stored({ session_label: "post" }),
      stored({ id: "pre", session_label: "pre", started_at: "2026-02-01T09:00:00+00:00", summary_json: summaryJson({ meanRtMs: 400 }) }),
    );
    renderAt("/sessions/s1");
    const tile = await screen.findByText("▲ 12.5%");
    expect(tile.className).toContain("good");
    // The arrow belongs to the improvement, not to the time: up reads as better.
    expect(tileValues()).toContain("▲ 12.5%Improvement since pre");
    expect(screen.getByText("Compare with pre").getAttribute("href")).toBe("/compare/pre/s1");
  });
});

describe("exports", () => {
  it("runs one export at a time with a busy label, then frees the buttons", async () => {
    install(stored());
    let finish!: (path: string | null) => void;
    exportsMock.saveTextFile.mockImplementation(() => new Promise((resolve) => (finish = resolve)));
    renderAt("/sessions/s1");
    await drawn();
    fireEvent.click(screen.getByText("CSV"));
    fireEvent.click(screen.getByText("Saving…"));
    expect(screen.getByText("Saving…").closest("button")?.disabled).toBe(true);
    expect(screen.getByText("PDF report").closest("button")?.disabled).toBe(true);
    expect(exportsMock.saveTextFile).toHaveBeenCalledTimes(1);
    expect(exportsMock.saveTextFile.mock.calls[0][1]).toMatch(/^corvanta_Doe_pre_2026-03-05_09-41-07\.csv$/);
    await act(async () => finish(null));
    expect(screen.getByText("CSV").closest("button")?.disabled).toBe(false);
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("shows a failed save in its error line and clears it on the next export", async () => {
    install(stored());
    exportsMock.saveTextFile.mockRejectedValueOnce(new Error("io error: No space left on device"));
    renderAt("/sessions/s1");
    await drawn();
    fireEvent.click(screen.getByText("Extended CSV"));
    const line = await screen.findByRole("alert");
    expect(line.textContent).toBe("The CSV file could not be saved: io error: No space left on device");
    expect(exportsMock.saveTextFile.mock.calls[0][1]).toMatch(/_extended\.csv$/);
    exportsMock.saveTextFile.mockResolvedValueOnce("/tmp/x.csv");
    fireEvent.click(screen.getByText("CSV"));
    await waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
  });

  it("hands the report the shown charts in order, the recomputed summary and the pre figures", async () => {
    install(
      stored({ session_label: "post" }),
      stored({ id: "pre", session_label: "pre", started_at: "2026-02-01T09:00:00+00:00", summary_json: summaryJson({ meanRtMs: 400 }) }),
    );
    exportsMock.elementToPng.mockResolvedValue("data:image/png;base64,AA");
    exportsMock.buildReportDocument.mockReturnValue({ content: [] });
    exportsMock.savePdf.mockResolvedValue(null);
    renderAt("/sessions/s1");
    await drawn();
    fireEvent.click(screen.getByText("PDF report"));
    await waitFor(() => expect(exportsMock.savePdf).toHaveBeenCalledTimes(1));
    const input = exportsMock.buildReportDocument.mock.calls[0][0];
    expect(input.images.charts.map((c: { title: string }) => c.title)).toEqual([
      "Reaction time by eccentricity",
      "Left and right",
      "Reaction time per trial",
    ]);
    expect(serializeSummary(input.summary)).toBe(recomputed);
    expect(input.preComparison).toEqual({ date: "2026-02-01", summary: { meanRtMs: 400 }, improvementPct: 12.5 });
    expect(input.clinic).toBeNull();
    expect(exportsMock.savePdf.mock.calls[0][1]).toBe("corvanta_Doe_post_2026-03-05_09-41-07.pdf");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  describe("the clinic logo", () => {
    const GIF = "data:image/gif;base64,R0lGODlhAQABAAAAACw=";

    async function savePdfWithLogo(logoDataUrl: string) {
      install(stored(), null, { name: "Lakeside", logoDataUrl });
      exportsMock.elementToPng.mockResolvedValue("data:image/png;base64,AA");
      exportsMock.buildReportDocument.mockReturnValue({ content: [] });
      exportsMock.savePdf.mockResolvedValue("/home/clinic/report.pdf");
      renderAt("/sessions/s1");
      await drawn();
      fireEvent.click(screen.getByText("PDF report"));
      await waitFor(() => expect(exportsMock.savePdf).toHaveBeenCalledTimes(1));
      return exportsMock.buildReportDocument.mock.calls[0][0].clinic;
    }

    it("goes into the report drawn as a PNG, whatever kind the settings took", async () => {
      exportsMock.logoToPng.mockResolvedValue("data:image/png;base64,UE5H");
      expect(await savePdfWithLogo(GIF)).toEqual({ name: "Lakeside", logoDataUrl: "data:image/png;base64,UE5H" });
      expect(exportsMock.logoToPng).toHaveBeenCalledWith(GIF);
      expect(document.querySelector(".results-notice")).toBeNull();
    });

    it("the PDF waits for the clinic setting, so a quick click does not leave the logo out", async () => {
      install(stored());
      let answer!: (text: string) => void;
      bridge.handlers.get_setting = () => new Promise((resolve) => (answer = resolve));
      renderAt("/sessions/s1");
      await screen.findByText("Doe, Jane");
      await new Promise((resolve) => setTimeout(resolve, 50));
      expect(screen.getByText("PDF report").closest("button")?.disabled).toBe(true);
      await act(async () => answer(JSON.stringify({ name: "Lakeside", logoDataUrl: null })));
      await drawn();
    });

    it("that cannot be read is left out: the report is still saved, and the page says why", async () => {
      exportsMock.logoToPng.mockRejectedValue(new Error("the picture could not be read"));
      expect(await savePdfWithLogo("data:image/png;base64,iVBORw0K")).toEqual({ name: "Lakeside", logoDataUrl: null });
      expect((await screen.findByText(/without the clinic logo/)).textContent).toBe(
        "The report was saved without the clinic logo, because the stored logo could not be read. Choose the logo again in Settings.",
      );
      expect(screen.queryByRole("alert")).toBeNull();
    });
  });
});
