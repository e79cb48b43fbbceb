import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { installFakeBridge, refuse, type FakeBridge } from "../../testing/fakeBridge";
import { UpdateBanner } from "./UpdateBanner";

const offer = { rid: 7, available: true, currentVersion: "0.1.0", version: "0.2.0", date: null, body: null, rawJson: {} };

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

let fake: FakeBridge;
afterEach(() => {
  cleanup();
  fake.uninstall();
});

async function settle() {
  await act(async () => {
    await new Promise((r) => setTimeout(r, 0));
  });
}

describe("UpdateBanner", () => {
  it.each([
    ["no newer version", () => null],
    ["a failed check", () => refuse("the update server could not be reached")],
  ])("shows nothing after %s and checks only once", async (_, answer) => {
    fake = installFakeBridge({ "plugin:updater|check": answer });
    const { container, rerender } = render(<UpdateBanner />);
    await settle();
    rerender(<UpdateBanner />);
    await settle();
    expect(container.innerHTML).toBe("");
    expect(fake.callsOf("plugin:updater|check")).toEqual([{}]);
  });

  it("offers the new version; later hides it for good", async () => {
    fake = installFakeBridge({ "plugin:updater|check": () => offer });
    const { container } = render(<UpdateBanner />);
    await screen.findByText("0.2.0");
    fireEvent.click(screen.getByRole("button", { name: "Later" }));
    expect(container.innerHTML).toBe("");
    await settle();
    expect(fake.callsOf("plugin:updater|check")).toHaveLength(1);
  });

  it("installs with progress and no buttons, then restarts on request", async () => {
    const install = deferred<null>();
    fake = installFakeBridge({
      "plugin:updater|check": () => offer,
      "plugin:updater|download_and_install": () => install.promise,
      "plugin:process|restart": () => new Promise(() => {}),
    });
    render(<UpdateBanner />);
    fireEvent.click(await screen.findByRole("button", { name: "Install update" }));
    expect(fake.callsOf("plugin:updater|download_and_install")).toEqual([{ rid: 7 }]);
    screen.getByText("Preparing the update…");
    expect(screen.queryByRole("button")).toBeNull();

    act(() => {
      fake.emit("updater:progress", { rid: 7, received: 250, total: 1000 });
      fake.emit("updater:progress", { rid: 8, received: 900, total: 1000 });
    });
    screen.getByText("Downloading the update… 25%");

    await act(async () => install.resolve(null));
    screen.getByText(/installed\.\s.*\.$/);
    // The download's listener is gone with the download.
    act(() => fake.emit("updater:progress", { rid: 7, received: 500, total: 1000 }));
    expect(screen.queryByText(/Downloading/)).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "Restart now" }));
    expect(fake.callsOf("plugin:process|restart")).toEqual([{}]);
  });

  it("shows a failed install with its reason until dismissed", async () => {
    fake = installFakeBridge({
      "plugin:updater|check": () => offer,
      "plugin:updater|download_and_install": () => refuse("the update's signature does not match the downloaded file"),
    });
    const { container } = render(<UpdateBanner />);
    fireEvent.click(await screen.findByRole("button", { name: "Install update" }));
    await screen.findByText(
        "The update could not be installed: the update's signature does not match the downloaded file",
      );
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    expect(container.innerHTML).toBe("");
  });

  it("drops a check that answers after the banner is gone", async () => {
    const check = deferred<typeof offer>();
    fake = installFakeBridge({ "plugin:updater|check": () => check.promise });
    const { unmount } = render(<UpdateBanner />);
    unmount();
    await act(async () => check.resolve(offer));
    expect(screen.queryByText("0.2.0")).toBeNull();
  });
});
