import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge, refuse, type FakeBridge } from "../testing/fakeBridge";
import {
  CommandError,
  NOT_IN_SHELL_TEXT,
  NotInShellError,
  appWindow,
  dialog,
  errorText,
  invoke,
  isInShell,
  listen,
  restartProgram,
  revealInFolder,
} from "./bridge";
import { call } from "./commands";

let fake: FakeBridge | null = null;
afterEach(() => {
  fake?.uninstall();
  fake = null;
});

describe("outside the shell", () => {
  it("refuses every call with a plain explanation and hears no events", async () => {
    expect(isInShell()).toBe(false);
    const failure = await call("list_protocols").catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(NotInShellError);
    expect(String(failure)).toBe(NOT_IN_SHELL_TEXT);
    await expect(appWindow.isMaximized()).rejects.toBeInstanceOf(NotInShellError);

    const callback = vi.fn();
    const unsubscribe = listen("window:resized", callback);
    expect(() => unsubscribe()).not.toThrow();
    expect(callback).not.toHaveBeenCalled();
  });

  it("finds a bridge installed after the module loaded", async () => {
    fake = installFakeBridge({ list_protocols: () => [] });
    expect(isInShell()).toBe(true);
    await expect(call("list_protocols")).resolves.toEqual([]);
  });
});

describe("calls", () => {
  it("send the command name and an argument object, empty when none is given", async () => {
    fake = installFakeBridge({ list_all_sessions: () => [], get_setting: () => '"cm"' });
    await call("list_all_sessions");
    await expect(call("get_setting", { key: "unit" })).resolves.toBe('"cm"');
    expect(fake.calls).toEqual([
      { cmd: "list_all_sessions", args: {} },
      { cmd: "get_setting", args: { key: "unit" } },
    ]);
  });

  it("reject with the native error text, unchanged, whatever its form", async () => {
    const text = "session 5d0c was not found or is already finalized";
    fake = installFakeBridge({ complete_session: () => refuse(text) });
    const failure = await call("complete_session", {
      sessionId: "5d0c",
      trials: [],
      summaryJson: "{}",
      status: "completed",
    }).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(CommandError);
    expect(failure).not.toBeInstanceOf(NotInShellError);
    expect((failure as CommandError).command).toBe("complete_session");
    expect(String(failure)).toBe(text);
    expect(errorText(failure)).toBe(text);
  });

  it.each([
    ["a text", "Command get_thing not found", "Command get_thing not found"],
    ["an error object", new Error("reply lost"), "reply lost"],
    ["another JSON value", { code: 3 }, '{"code":3}'],
  ])("turn a rejection carrying %s into text", async (_kind, reason, text) => {
    fake = installFakeBridge({
      "plugin:app|get_thing": () => {
        throw reason;
      },
    });
    await expect(invoke("plugin:app|get_thing")).rejects.toHaveProperty("message", text);
  });
});

describe("events", () => {
  it("deliver the payload until unsubscribed", () => {
    fake = installFakeBridge();
    const sizes: unknown[] = [];
    const unsubscribe = listen("window:resized", (size) => sizes.push(size));
    fake.emit("window:resized", { width: 1920, height: 1080 });
    unsubscribe();
    fake.emit("window:resized", { width: 1280, height: 800 });
    expect(sizes).toEqual([{ width: 1920, height: 1080 }]);
  });
});

describe("shell commands", () => {
  it.each<[string, () => Promise<unknown>, string, Record<string, unknown>]>([
    ["minimise", () => appWindow.minimize(), "plugin:window|minimize", {}],
    ["toggle maximise", () => appWindow.toggleMaximize(), "plugin:window|toggle_maximize", {}],
    ["close", () => appWindow.close(), "plugin:window|close", {}],
    ["is maximised", () => appWindow.isMaximized(), "plugin:window|is_maximized", {}],
    ["full screen on", () => appWindow.setFullscreen(true), "plugin:window|set_fullscreen", { value: true }],
    ["full screen off", () => appWindow.setFullscreen(false), "plugin:window|set_fullscreen", { value: false }],
    [
      "open a file",
      () => dialog.openFile({ title: "Choose a backup", filters: [{ name: "Backup", extensions: ["db"] }] }),
      "plugin:dialog|open",
      {
        options: {
          title: "Choose a backup",
          filters: [{ name: "Backup", extensions: ["db"] }],
          directory: false,
          multiple: false,
        },
      },
    ],
    [
      "pick a folder",
      () => dialog.pickFolder({ title: "Choose a folder" }),
      "plugin:dialog|open",
      { options: { title: "Choose a folder", directory: true, multiple: false } },
    ],
    [
      "save a file",
      () => dialog.saveFile({ defaultPath: "report.pdf" }),
      "plugin:dialog|save",
      { options: { defaultPath: "report.pdf" } },
    ],
    [
      "reveal",
      () => revealInFolder("/data/corvanta.db"),
      "plugin:opener|reveal_item_in_dir",
      { paths: ["/data/corvanta.db"] },
    ],
  ])("%s", async (_name, run, cmd, args) => {
    fake = installFakeBridge({ [cmd]: () => null });
    await run();
    expect(fake.calls).toEqual([{ cmd, args }]);
  });

  it("report a failed restart with the shell's text", async () => {
    fake = installFakeBridge({ "plugin:process|restart": () => refuse("restart failed: no program file") });
    await expect(restartProgram()).rejects.toThrow("restart failed: no program file");
    expect(fake.calls).toEqual([{ cmd: "plugin:process|restart", args: {} }]);
  });
});
