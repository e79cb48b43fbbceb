import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeContext, testDefinition } from "../../testing/engineHarness";
import { installFakeBridge, refuse, type FakeBridge } from "../../testing/fakeBridge";
import { buildTrialPlan } from "./planner";
import { RESIZE_PAUSE_TEXT, RETURN_FAILED_TEXT, TestScreen } from "./TestScreen";

const definition = testDefinition({ trials: { count: 4, practiceCount: 1 } });
const plan = buildTrialPlan(definition, 7);
const calibration = { screenWidthMm: 530, viewingDistanceCm: 60 };

let bridge: FakeBridge;
let fullScreenWorks: boolean;

// jsdom lays nothing out: the page's size is 0 by 0, so a 0 by 0 screen is "covered".
function setScreen(width: number, height: number) {
  Object.defineProperty(window.screen, "width", { value: width, configurable: true });
  Object.defineProperty(window.screen, "height", { value: height, configurable: true });
}

function fullScreenRequests() {
  return bridge.callsOf("plugin:window|set_fullscreen").map((args) => args.value);
}

async function settle(ms = 200) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

function show() {
  const onFinished = vi.fn();
  const view = render(<TestScreen protocol={definition} trials={plan} calibration={calibration} onFinished={onFinished} />);
  return { onFinished, ...view };
}

async function startTest() {
  const shown = show();
  await settle();
  fireEvent.click(screen.getByRole("button", { name: "Start" }));
  await settle(20);
  return shown;
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame"] });
  setScreen(0, 0);
  fullScreenWorks = true;
  bridge = installFakeBridge({
    "plugin:window|set_fullscreen": (args) => (fullScreenWorks || args.value === false ? null : refuse("not allowed")),
  });
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(fakeContext() as never);
});

afterEach(() => {
  cleanup();
  bridge.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("introduction", () => {
  it("waits for full screen, then focuses the start button", async () => {
    show();
    const waiting = screen.getByRole("button", { name: "Preparing full screen…" });
    expect(waiting).toHaveProperty("disabled", true);
    await settle(100);
    expect(screen.queryByRole("button", { name: "Start" })).toBeNull();
    await settle(100);
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Start" }));
    expect(fullScreenRequests()).toEqual([true]);
  });

  it("offers a retry instead of the start when the window does not go full screen", async () => {
    fullScreenWorks = false;
    show();
    await settle();
    expect(screen.queryByRole("button", { name: /Start/ })).toBeNull();
    fullScreenWorks = true;
    fireEvent.click(screen.getByRole("button", { name: "Try full screen again" }));
    await settle();
    expect(screen.getByRole("button", { name: "Start" })).toHaveProperty("disabled", false);
    expect(fullScreenRequests()).toEqual([true, true]);
  });

  it("does not start when the page stopped covering the screen since the check", async () => {
    show();
    await settle();
    setScreen(1920, 1080);
    fireEvent.click(screen.getByRole("button", { name: "Start" }));
    expect(screen.getByRole("button", { name: "Try full screen again" })).toBeTruthy();
    expect(document.querySelector(".test-canvas")).toBeNull();
  });

  it("cancels with an empty aborted report and leaves full screen when removed", async () => {
    const { onFinished, unmount } = show();
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Cancel and go back" }));
    expect(onFinished).toHaveBeenCalledWith([], true);
    unmount();
    expect(fullScreenRequests()).toEqual([true, false]);
  });
});

describe("running", () => {
  it("pauses on Escape and aborts with the trials so far (none in the first practice trial)", async () => {
    const { onFinished } = await startTest();
    expect(screen.getByText(`0 / ${plan.length}`)).toBeTruthy();
    const escape = new KeyboardEvent("keydown", { code: "Escape", cancelable: true, bubbles: true });
    act(() => {
      window.dispatchEvent(escape);
    });
    expect(escape.defaultPrevented).toBe(true);
    expect(screen.getByRole("dialog")).toBeTruthy();
    expect(document.querySelector(".pause-dialog__message")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Abort test" }));
    expect(onFinished).toHaveBeenCalledTimes(1);
    expect(onFinished).toHaveBeenCalledWith([], true);
  });

  it("leaves a held key's repeats alone and takes only the press itself", async () => {
    await startTest();
    await settle(1200); // past the warm-up
    const press = (repeat: boolean) => {
      const event = new KeyboardEvent("keydown", { code: "Space", repeat, cancelable: true, bubbles: true });
      act(() => {
        window.dispatchEvent(event);
      });
      return event.defaultPrevented;
    };
    expect(press(true)).toBe(false);
    expect(press(false)).toBe(true);
  });

  it("pauses when the window loses focus", async () => {
    await startTest();
    act(() => {
      window.dispatchEvent(new Event("blur"));
    });
    expect(screen.getByRole("dialog")).toBeTruthy();
  });

  it("pauses on leaving full screen and stays paused until full screen is back", async () => {
    await startTest();
    setScreen(1920, 1080);
    act(() => {
      window.dispatchEvent(new Event("resize"));
    });
    expect(screen.getByText(RESIZE_PAUSE_TEXT)).toBeTruthy();

    fullScreenWorks = false;
    fireEvent.click(screen.getByRole("button", { name: "Resume" }));
    await settle();
    expect(screen.getByText(RETURN_FAILED_TEXT)).toBeTruthy();

    fullScreenWorks = true;
    setScreen(0, 0);
    fireEvent.click(screen.getByRole("button", { name: "Resume" }));
    await settle();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(fullScreenRequests()).toEqual([true, true, true]);
  });

  it("ignores a resize that leaves the page covering the screen", async () => {
    await startTest();
    act(() => {
      window.dispatchEvent(new Event("resize"));
    });
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
