import { afterEach, describe, expect, it, vi } from "vitest";
import { copyText } from "./copyText";

function stubClipboard(writeText: ((text: string) => Promise<void>) | undefined) {
  vi.stubGlobal("navigator", { ...navigator, clipboard: writeText ? { writeText } : undefined });
}

function stubCopyCommand(result: boolean | Error) {
  const copied: string[] = [];
  const exec = vi.fn((command: string) => {
    expect(command).toBe("copy");
    copied.push(document.querySelector("textarea")?.value ?? "");
    if (result instanceof Error) throw result;
    return result;
  });
  Object.defineProperty(document, "execCommand", { value: exec, configurable: true });
  return { exec, copied };
}

afterEach(() => {
  vi.unstubAllGlobals();
  Reflect.deleteProperty(document, "execCommand");
});

describe("copyText", () => {
  it("uses the clipboard API when it works", async () => {
    const writeText = vi.fn(async () => {});
    stubClipboard(writeText);
    const { exec } = stubCopyCommand(true);
    await expect(copyText("hello")).resolves.toBe(true);
    expect(writeText).toHaveBeenCalledWith("hello");
    expect(exec).not.toHaveBeenCalled();
  });

  it.each([
    ["refuses", async () => Promise.reject(new DOMException("not allowed", "NotAllowedError"))],
    ["is missing", undefined],
  ])("falls back to the copy command when the clipboard API %s", async (_, writeText) => {
    stubClipboard(writeText);
    const { exec, copied } = stubCopyCommand(true);
    await expect(copyText("line one\nline two")).resolves.toBe(true);
    expect(exec).toHaveBeenCalledTimes(1);
    expect(copied).toEqual(["line one\nline two"]);
    expect(document.querySelector("textarea")).toBeNull();
  });

  it.each([
    ["refuses", false],
    ["throws", new Error("unsupported")],
  ] as const)("reports failure and cleans up when the copy command %s", async (_, result) => {
    stubClipboard(undefined);
    stubCopyCommand(result);
    await expect(copyText("x")).resolves.toBe(false);
    expect(document.querySelector("textarea")).toBeNull();
  });
});
