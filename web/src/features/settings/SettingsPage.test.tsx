import { QueryClientProvider } from "@tanstack/react-query";
import { createMemoryHistory, createRootRoute, createRoute, createRouter, Outlet, RouterProvider } from "@tanstack/react-router";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { createQueryClient } from "../../api";
import { installFakeBridge, refuse, type FakeBridge, type FakeHandlers } from "../../testing/fakeBridge";
import { SettingsPage } from "./SettingsPage";

let fake: FakeBridge;
afterEach(() => {
  cleanup();
  fake.uninstall();
  document.documentElement.removeAttribute("data-theme");
});

// A settings store in memory behind the fake bridge, and the commands the page calls.
function renderPage(stored: Record<string, string> = {}, handlers: FakeHandlers = {}) {
  const settings = new Map(Object.entries(stored));
  fake = installFakeBridge({
    get_setting: ({ key }) => settings.get(key) ?? null,
    set_setting: ({ key, valueJson }) => {
      settings.set(key, valueJson);
      return null;
    },
    get_data_file_path: () => "/home/clinic/.local/share/com.corvanta.app/corvanta.db",
    "plugin:process|restart": () => new Promise(() => {}),
    ...handlers,
  });
  const root = createRootRoute({ component: Outlet });
  const router = createRouter({
    routeTree: root.addChildren([
      createRoute({ getParentRoute: () => root, path: "/settings", component: SettingsPage }),
      createRoute({ getParentRoute: () => root, path: "/calibration", component: () => <p>the wizard</p> }),
    ]),
    history: createMemoryHistory({ initialEntries: ["/settings"] }),
  });
  render(
    <QueryClientProvider client={createQueryClient()}>
      <RouterProvider router={router} />
    </QueryClientProvider>,
  );
  return { settings, router };
}

const button = (name: string | RegExp) => screen.getByRole("button", { name });

// Chooses a file; counts how often the page empties the input (so the same file can come again).
let emptied = 0;
function chooseLogo(file: File) {
  const input = document.querySelector<HTMLInputElement>('input[type="file"]')!;
  Object.defineProperty(input, "value", {
    configurable: true,
    get: () => "",
    set: (v: string) => {
      if (v === "") emptied += 1;
    },
  });
  fireEvent.change(input, { target: { files: [file] } });
}

const PNG_START = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const PNG_END = [0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82];

/** A PNG file of `bytes` bytes: whole, cut off before its end, or text under a PNG name. */
function image(bytes: number, kind: "whole" | "cut off" | "text" = "whole"): File {
  const data = new Uint8Array(bytes);
  if (kind === "text") data.set(new TextEncoder().encode("Logo: see the clinic's letterhead."));
  else data.set(PNG_START);
  if (kind === "whole") data.set(PNG_END, bytes - PNG_END.length);
  return new File([data], "logo.png", { type: "image/png" });
}

// This document draws no pictures: a picture decodes when it is a PNG from its start to its end.
const ownDecode = Object.getOwnPropertyDescriptor(HTMLImageElement.prototype, "decode");
beforeEach(() => {
  HTMLImageElement.prototype.decode = function (this: HTMLImageElement) {
    // Only the ends are compared: a spread of a 300 KB picture into an array takes seconds on a busy machine.
    const bytes = atob(this.src.split(",")[1] ?? "");
    const at = (i: number) => bytes.charCodeAt(i);
    const whole = PNG_START.every((b, i) => at(i) === b) && PNG_END.every((b, i) => at(bytes.length - PNG_END.length + i) === b);
    return whole ? Promise.resolve() : Promise.reject(new DOMException("The source image cannot be decoded.", "EncodingError"));
  };
});
afterEach(() => {
  if (ownDecode) Object.defineProperty(HTMLImageElement.prototype, "decode", ownDecode);
  else delete (HTMLImageElement.prototype as Partial<HTMLImageElement>).decode;
});

describe("clinic identity", () => {
  it("refuses a logo over the limit and keeps the stored one", async () => {
    const stored = JSON.stringify({ name: "Riverside", logoDataUrl: "data:image/png;base64,AAAA" });
    const { settings } = renderPage({ clinic: stored });
    await screen.findByDisplayValue("Riverside");
    chooseLogo(image(307201));
    await screen.findByText(/at most 300 KB/);
    expect(screen.getByRole<HTMLImageElement>("img", { name: "Clinic logo" }).src).toBe("data:image/png;base64,AAAA");
    fireEvent.click(button("Save clinic details"));
    await screen.findByRole("button", { name: "Saved" });
    expect(JSON.parse(settings.get("clinic")!)).toEqual({ name: "Riverside", logoDataUrl: "data:image/png;base64,AAAA" });
  });

  it.each([
    ["a PNG cut off part-way", image(2000, "cut off")],
    ["text renamed .png", image(2000, "text")],
  ])("refuses %s with a clear message and keeps the stored logo", async (_what, file) => {
    const stored = JSON.stringify({ name: "Riverside", logoDataUrl: "data:image/png;base64,AAAA" });
    renderPage({ clinic: stored });
    await screen.findByDisplayValue("Riverside");
    chooseLogo(file);
    expect((await screen.findByRole("alert")).textContent).toBe(
      "That file could not be read as a picture. Please choose a PNG, JPEG, GIF, WebP or SVG image.",
    );
    expect(screen.getByRole<HTMLImageElement>("img", { name: "Clinic logo" }).src).toBe("data:image/png;base64,AAAA");
  });

  // Reads a logo of the largest size taken twice, which takes the test document seconds on a busy machine.
  it("reads the same file again, and stores no logo only after remove and save", { timeout: 20_000 }, async () => {
    const { settings } = renderPage();
    await screen.findByRole("button", { name: "Save clinic details" });
    emptied = 0;
    const file = image(307200);
    chooseLogo(file);
    const readLogo = { timeout: 5000 };
    const preview = await screen.findByRole<HTMLImageElement>("img", { name: "Clinic logo" }, readLogo);
    expect(preview.src).toMatch(/^data:image\/png;base64,/);
    fireEvent.click(button("Remove logo"));
    expect(screen.queryByRole("img", { name: "Clinic logo" })).toBeNull();
    chooseLogo(file);
    await screen.findByRole("img", { name: "Clinic logo" }, readLogo);
    expect(emptied).toBe(2);
    fireEvent.click(button("Remove logo"));
    expect(settings.has("clinic")).toBe(false);
    fireEvent.change(screen.getByLabelText("Clinic name"), { target: { value: "  Riverside " } });
    fireEvent.click(button("Save clinic details"));
    await screen.findByRole("button", { name: "Saved" });
    expect(JSON.parse(settings.get("clinic")!)).toEqual({ name: "  Riverside ", logoDataUrl: null });
    fireEvent.change(screen.getByLabelText("Clinic name"), { target: { value: "Riverside" } });
    button("Save clinic details");
  });
});

describe("calibration and theme", () => {
  it("shows the stored calibration in the stored unit and leads back to the wizard", async () => {
    const { router } = renderPage({ calibration: '{"screenWidthMm":530,"viewingDistanceCm":60}', unit: '"in"' });
    await screen.findByText("20.9 in");
    screen.getByText("23.6 in");
    screen.getByText("±23.8°");
    fireEvent.click(screen.getByRole("link", { name: "Re-run calibration" }));
    await waitFor(() => expect(router.state.location.pathname).toBe("/calibration"));
  });

  it("offers a first calibration when none is stored", async () => {
    renderPage();
    await screen.findByText(/not been calibrated/);
    screen.getByRole("link", { name: "Calibrate this display" });
  });

  it("applies a chosen theme at once and stores it", async () => {
    const { settings } = renderPage();
    const light = await screen.findByRole("radio", { name: "Light" });
    expect(light.getAttribute("aria-checked")).toBe("true");
    fireEvent.click(screen.getByRole("radio", { name: "Dark" }));
    expect(document.documentElement.getAttribute("data-theme")).toBe("dark");
    await waitFor(() => expect(settings.get("theme")).toBe('"dark"'));
    expect(screen.getByRole("radio", { name: "Dark" }).getAttribute("aria-checked")).toBe("true");
  });
});

describe("your data", () => {
  it("runs no backup when the save dialog is cancelled, and reports a backup's result", async () => {
    const answers: (string | null)[] = [null, "/backups/b.db", "/full/b.db"];
    renderPage({}, {
      "plugin:dialog|save": () => answers.shift() ?? null,
      backup_database: ({ dest }) => (dest === "/full/b.db" ? refuse("io error: No space left on device") : null),
    });
    fireEvent.click(await screen.findByRole("button", { name: "Back up now" }));
    await act(async () => {});
    expect(fake.callsOf("backup_database")).toEqual([]);
    const [options] = fake.callsOf("plugin:dialog|save") as { options: { defaultPath: string } }[];
    expect(options.options.defaultPath).toMatch(/^corvanta-backup-\d{4}-\d{2}-\d{2}\.db$/);

    fireEvent.click(button("Back up now"));
    await screen.findByText("The backup was saved.");
    fireEvent.click(button("Back up now"));
    await screen.findByText("The backup failed: io error: No space left on device");
    expect(fake.callsOf("backup_database")).toEqual([{ dest: "/backups/b.db" }, { dest: "/full/b.db" }]);
  });

  it("moves the data folder, shows the new path and does not restart", async () => {
    let path = "/old/corvanta.db";
    renderPage({}, {
      get_data_file_path: () => path,
      "plugin:dialog|open": () => "/mnt/clinic",
      set_data_location: ({ destDir }) => {
        path = `${destDir}/corvanta.db`;
        return null;
      },
    });
    await screen.findByText("/old/corvanta.db");
    fireEvent.click(button("Change location"));
    await screen.findByText("/mnt/clinic/corvanta.db");
    screen.getByText(/data file was moved/);
    expect(fake.callsOf("plugin:process|restart")).toEqual([]);
  });

  it("shows a refused move on the data line", async () => {
    renderPage({}, {
      "plugin:dialog|open": () => "/mnt/clinic",
      set_data_location: () => refuse("the data file is already in that folder"),
    });
    fireEvent.click(await screen.findByRole("button", { name: "Change location" }));
    await screen.findByText("the data file is already in that folder");
    expect(screen.queryByText(/data file was moved/)).toBeNull();
  });
});

describe("confirmations", () => {
  it("keeps the erase locked until ERASE is typed exactly, then erases and restarts", async () => {
    renderPage({}, { erase_all_data: () => null });
    fireEvent.click(await screen.findByRole("button", { name: "Erase all data…" }));
    const phrase = screen.getByLabelText(/Type ERASE/);
    expect(document.activeElement).toBe(phrase);
    for (const typed of ["erase", "ERASE ", " ERASE"]) {
      fireEvent.change(phrase, { target: { value: typed } });
      expect(button("Erase everything")).toHaveProperty("disabled", true);
    }
    fireEvent.change(phrase, { target: { value: "ERASE" } });
    fireEvent.click(button("Erase everything"));
    await waitFor(() => expect(fake.callsOf("plugin:process|restart")).toEqual([{}]));
    expect(fake.callsOf("erase_all_data")).toEqual([{ confirmation: "ERASE" }]);
  });

  it("leaves the dialog open with the command's text when a restore is refused", async () => {
    renderPage({}, {
      "plugin:dialog|open": () => "/home/clinic/notes.txt",
      restore_database: () => refuse("that file is not a Corvanta backup"),
    });
    fireEvent.click(await screen.findByRole("button", { name: "Restore…" }));
    const dialog = await screen.findByRole("dialog");
    expect(dialog.textContent).toContain("/home/clinic/notes.txt");
    fireEvent.click(button("Restore and restart"));
    await screen.findByText("that file is not a Corvanta backup");
    expect(fake.callsOf("restore_database")).toEqual([{ src: "/home/clinic/notes.txt" }]);
    expect(fake.callsOf("plugin:process|restart")).toEqual([]);
    expect(button("Restore and restart")).toHaveProperty("disabled", false);
    fireEvent.click(button("Cancel"));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("shows a failed restart after a reset in the dialog", async () => {
    renderPage({}, {
      reset_settings: () => null,
      "plugin:process|restart": () => refuse("restart failed: exec refused"),
    });
    fireEvent.click(await screen.findByRole("button", { name: "Reset settings…" }));
    fireEvent.click(button("Reset and restart"));
    await screen.findByText("restart failed: exec refused");
    expect(fake.callsOf("reset_settings")).toEqual([{}]);
  });
});

// Each key as stored: a good value, none, and a damaged one read the same way on every screen.
describe("stored settings as the page shows them", () => {
  const CALIBRATION = '{"screenWidthMm":530,"viewingDistanceCm":60}';
  const shown: Record<string, () => string | null> = {
    calibration: () => screen.getByRole("link", { name: /calibrat/i }).textContent,
    unit: () => screen.getByRole("rowheader", { name: "Screen width" }).nextElementSibling!.textContent,
    clinic: () => (screen.getByLabelText("Clinic name") as HTMLInputElement).value,
    theme: () => screen.getByRole("radio", { checked: true }).textContent,
  };
  it.each<[key: string, stored: string | null, expected: string]>([
    ["calibration", CALIBRATION, "Re-run calibration"],
    ["calibration", null, "Calibrate this display"],
    ["calibration", '{"screenWidthMm":530}', "Calibrate this display"],
    ["calibration", "{oops", "Calibrate this display"],
    ["unit", '"in"', "20.9 in"],
    ["unit", null, "53 cm"],
    ["unit", '"mm"', "53 cm"],
    ["clinic", '{"name":"Eastside Eyes","logoDataUrl":null}', "Eastside Eyes"],
    ["clinic", null, ""],
    ["clinic", '["Eastside Eyes"]', ""],
    ["clinic", '{"name":5}', ""],
    ["theme", '"dark"', "Dark"],
    ["theme", null, "Light"],
    ["theme", '"blue"', "Light"],
    ["theme", "dark", "Light"],
  ])("%s stored as %s shows %j", async (key, stored, expected) => {
    const settings: Record<string, string> = key === "unit" ? { calibration: CALIBRATION } : {};
    if (stored !== null) settings[key] = stored;
    renderPage(settings);
    await waitFor(() => expect(fake.callsOf("get_setting").some((a) => a.key === key)).toBe(true));
    await act(() => new Promise((r) => setTimeout(r, 20)));
    expect(shown[key]()).toBe(expected);
  });
});
