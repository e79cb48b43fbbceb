import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { installFakeBridge, refuse, type FakeBridge } from "../testing/fakeBridge";
import { TitleBar } from "./TitleBar";

let fake: FakeBridge | null = null;

afterEach(() => {
  cleanup();
  fake?.uninstall();
  fake = null;
});

const middle = () => screen.getAllByRole("button")[1];

describe("title bar", () => {
  it("acts on the window and follows its maximised state through every resize", async () => {
    let maximized = false;
    const ok = () => null;
    fake = installFakeBridge({
      "plugin:window|is_maximized": () => maximized,
      "plugin:window|minimize": ok,
      "plugin:window|toggle_maximize": ok,
      "plugin:window|close": ok,
    });
    render(<TitleBar />);
    await waitFor(() => expect(fake!.callsOf("plugin:window|is_maximized")).toHaveLength(1));
    expect(middle().title).toBe("Maximise");

    // Maximised by some other means: only the resize tells the bar.
    maximized = true;
    act(() => fake!.emit("window:resized", { width: 1920, height: 1080 }));
    await waitFor(() => expect(middle().title).toBe("Restore"));

    fake.handlers["plugin:window|is_maximized"] = () => refuse("window is gone");
    act(() => fake!.emit("window:resized", { width: 1280, height: 800 }));
    await waitFor(() => expect(fake!.callsOf("plugin:window|is_maximized")).toHaveLength(3));
    expect(middle().title).toBe("Restore"); // a failed read leaves the state

    for (const name of ["Minimise", "Restore", "Close"]) fireEvent.click(screen.getByRole("button", { name }));
    await waitFor(() =>
      expect(fake!.calls.map((c) => c.cmd).filter((c) => !c.endsWith("is_maximized"))).toEqual([
        "plugin:window|minimize",
        "plugin:window|toggle_maximize",
        "plugin:window|close",
      ]),
    );
  });

  it("marks the bar, the brand and the title as drag regions, never the buttons", () => {
    render(<TitleBar />);
    const regions = Array.from(document.querySelectorAll("[data-corvanta-drag-region]")).map((e) => e.className);
    expect(regions).toEqual(["titlebar", "titlebar__brand", "titlebar__title"]);
    // Outside the shell the buttons have no window to act on and nothing throws.
    for (const b of screen.getAllByRole("button")) fireEvent.click(b);
    expect(middle().title).toBe("Maximise");
  });
});
