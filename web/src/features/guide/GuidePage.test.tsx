import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import {
  Outlet,
  RouterProvider,
  createMemoryHistory,
  createRootRoute,
  createRoute,
  createRouter,
} from "@tanstack/react-router";
import { GuidePage, copiedStateMs } from "./GuidePage";

async function openGuide(path: string) {
  const rootRoute = createRootRoute({
    component: () => (
      <div className="content" data-testid="content">
        <Outlet />
      </div>
    ),
  });
  const routes = [
    createRoute({ getParentRoute: () => rootRoute, path: "/help", component: GuidePage }),
    createRoute({ getParentRoute: () => rootRoute, path: "/help/$topic", component: GuidePage }),
  ];
  const router = createRouter({
    routeTree: rootRoute.addChildren(routes),
    history: createMemoryHistory({ initialEntries: [path] }),
  });
  await router.load();
  render(<RouterProvider router={router} />);
  await screen.findByRole("navigation", { name: "Guide topics" });
  return router;
}

const shownTopic = () => screen.getByRole("article").querySelector("h1")?.textContent;
const searchBox = () => screen.getByRole("searchbox", { name: "Search the guide" }) as HTMLInputElement;

let scrolls: Element[];
beforeEach(() => {
  scrolls = [];
  Element.prototype.scrollTo = function (this: Element) {
    scrolls.push(this);
  } as Element["scrollTo"];
  vi.spyOn(window, "scrollTo").mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("GuidePage", () => {
  it.each(["/help", "/help/no-such-topic"])("shows Getting Started at %s", async (path) => {
    await openGuide(path);
    expect(shownTopic()).toBe("Getting Started");
    expect(screen.getByRole("button", { name: "Getting Started", current: "page" })).toBeTruthy();
  });

  it("choosing a topic from the results clears the search and shows it from the top", async () => {
    const router = await openGuide("/help/test-guides");
    fireEvent.change(searchBox(), { target: { value: "anticipation" } });
    expect(screen.queryByRole("article")).toBeNull();
    expect(screen.getByRole("heading", { name: "Results for “anticipation”" })).toBeTruthy();
    scrolls = [];

    fireEvent.click(screen.getByRole("button", { name: "FAQ & Troubleshooting →" }));

    expect(await screen.findByRole("heading", { level: 1, name: "FAQ & Troubleshooting" })).toBeTruthy();
    expect(searchBox().value).toBe("");
    expect(router.state.location.pathname).toBe("/help/faq-troubleshooting");
    expect(scrolls).toContain(screen.getByTestId("content"));
    expect(window.scrollTo).toHaveBeenCalledWith(0, 0);
  });

  it("leaves the search when the route moves to another topic from outside", async () => {
    const router = await openGuide("/help");
    fireEvent.change(searchBox(), { target: { value: "csv" } });
    await act(() => router.navigate({ to: "/help/calibration-accuracy" }));
    expect(searchBox().value).toBe("");
    expect(shownTopic()).toBe("Calibration & Accuracy");
  });

  it("says so when nothing matches, with no topic buttons", async () => {
    await openGuide("/help");
    fireEvent.change(searchBox(), { target: { value: "qqqzz" } });
    expect(screen.getByText(/Nothing in the guide matches/)).toBeTruthy();
    expect(screen.queryAllByRole("button", { name: /→$/ })).toEqual([]);
  });

  it("offers the copy bar on the patient preparation topic only", async () => {
    await openGuide("/help/getting-started");
    expect(screen.queryByRole("button", { name: "Copy text" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Patient Preparation" }));
    expect(await screen.findByRole("button", { name: "Copy text" })).toBeTruthy();
  });

  it("copies once, stays disabled while copied and comes back after the copied time", async () => {
    const writeText = vi.fn(async (_text: string) => {});
    vi.stubGlobal("navigator", { ...navigator, clipboard: { writeText } });
    await openGuide("/help/patient-preparation");
    vi.useFakeTimers();

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Copy text" })));
    const copied = screen.getByRole("button", { name: "Copied" }) as HTMLButtonElement;
    expect(copied.disabled).toBe(true);
    fireEvent.click(copied);
    expect(writeText).toHaveBeenCalledTimes(1);
    expect(writeText.mock.calls[0][0]).toMatch(/^Before your reaction time test\n/);

    act(() => vi.advanceTimersByTime(copiedStateMs - 1));
    expect(screen.getByRole("button", { name: "Copied" })).toBeTruthy();
    act(() => vi.advanceTimersByTime(1));
    expect((screen.getByRole("button", { name: "Copy text" }) as HTMLButtonElement).disabled).toBe(false);
  });

  it("shows a message instead of the copied state when no way of copying works", async () => {
    vi.stubGlobal("navigator", { ...navigator, clipboard: undefined });
    Object.defineProperty(document, "execCommand", { value: () => false, configurable: true });
    await openGuide("/help/patient-preparation");

    fireEvent.click(screen.getByRole("button", { name: "Copy text" }));

    expect((await screen.findByRole("alert")).textContent).toMatch(/Select the text below/);
    expect((screen.getByRole("button", { name: "Copy text" }) as HTMLButtonElement).disabled).toBe(false);
    Reflect.deleteProperty(document, "execCommand");
  });
});
