import { QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createQueryClient } from "../../api";
import type { Protocol, ProtocolInput } from "../../lib/records";
import { installFakeBridge } from "../../testing/fakeBridge";
import { builtinProtocols } from "./builtins";
import { ProtocolEditor } from "./ProtocolEditor";

afterEach(cleanup);

const choice = builtinProtocols.find((d) => d.testType === "choice_rt")!;

function protocol(fields: Partial<Protocol> = {}): Protocol {
  return {
    id: "p-1",
    name: "Standard Peripheral RT",
    test_type: "peripheral_rt",
    params_json: JSON.stringify(builtinProtocols[0]),
    is_builtin: true,
    archived: false,
    created_at: "2026-01-01 00:00:00",
    ...fields,
  };
}

function renderEditor(record: Protocol) {
  const onClose = vi.fn();
  render(
    <QueryClientProvider client={createQueryClient()}>
      <ProtocolEditor protocol={record} onClose={onClose} />
    </QueryClientProvider>,
  );
  return onClose;
}

const json = () => screen.getByLabelText("Protocol definition as JSON") as HTMLTextAreaElement;
const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const buttons = () => screen.getAllByRole("button").map((b) => b.textContent);
const alertText = () => screen.queryByRole("alert")?.textContent ?? null;
const savedDefinition = (bridge: ReturnType<typeof installFakeBridge>) =>
  JSON.parse((bridge.callsOf("save_protocol")[0] as { input: ProtocolInput }).input.params_json);

/**
 * Types key by key at the end of the field, as a person does: each key adds to the text the field
 * shows at that moment. A number field holds "" while its text is not yet a number ("0."), though
 * the screen still shows that text.
 */
function typeKeys(input: HTMLInputElement, keys: string, seen: string[] = []) {
  let shown = input.value;
  for (const key of keys) {
    const typed = shown + key;
    fireEvent.change(input, { target: { value: typed } });
    shown = input.value === "" ? typed : input.value;
    seen.push(shown);
  }
}

function retype(input: HTMLInputElement, keys: string, seen: string[] = []) {
  fireEvent.change(input, { target: { value: "" } });
  typeKeys(input, keys, seen);
}

describe("ProtocolEditor", () => {
  it("offers a built-in only as the source of a copy", async () => {
    const bridge = installFakeBridge({ save_protocol: ({ input }) => ({ ...protocol(), ...input, id: "new" }) });
    const onClose = renderEditor(protocol());
    expect(buttons()).toEqual(["Close", "Save as copy"]);
    fireEvent.change(field("Trial count"), { target: { value: "3" } });
    expect(buttons()).toEqual(["Revert", "Close", "Save as copy"]);
    fireEvent.click(screen.getByRole("button", { name: "Save as copy" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    const sent = bridge.callsOf("save_protocol")[0] as { id: string | null; input: ProtocolInput };
    expect(sent.id).toBeNull();
    expect(sent.input.name).toBe("Standard Peripheral RT (copy)");
    expect(JSON.parse(sent.input.params_json).trials.count).toBe(3);
  });

  it("refuses a change that breaks the definition, keeping the text and the shown value", () => {
    installFakeBridge();
    renderEditor(protocol());
    const before = json().value;
    fireEvent.change(field("Longest fixation (ms)"), { target: { value: "2" } });
    expect(screen.getByRole("alert").textContent).toBe("Longest fixation must not be shorter than the shortest");
    expect(json().value).toBe(before);
    fireEvent.blur(field("Longest fixation (ms)"));
    expect(field("Longest fixation (ms)").value).toBe("3000");
    // An emptied field changes nothing.
    fireEvent.change(field("Practice trials"), { target: { value: "" } });
    expect(json().value).toBe(before);
  });

  it("disables the number fields while the text is broken, and saving sends nothing", () => {
    const bridge = installFakeBridge();
    renderEditor(protocol({ is_builtin: false, name: "Mine" }));
    fireEvent.change(json(), { target: { value: "{" } });
    expect(screen.getAllByRole("spinbutton").every((input) => (input as HTMLInputElement).disabled)).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(screen.getByRole("alert").textContent).not.toBe("");
    expect(bridge.calls).toEqual([]);
  });

  it("resets a custom protocol to its test type's built-in under the current name, unsaved", () => {
    const bridge = installFakeBridge();
    const sparse = { ...choice, name: "Quick choice", trials: { count: 10 } };
    renderEditor(protocol({ is_builtin: false, name: "Quick choice", test_type: "choice_rt", params_json: JSON.stringify(sparse) }));
    expect((screen.getByRole("button", { name: "Save" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Reset to standard settings" }));
    expect(JSON.parse(json().value)).toEqual({ ...choice, name: "Quick choice" });
    expect((screen.getByRole("button", { name: "Save" }) as HTMLButtonElement).disabled).toBe(false);
    expect(buttons()).toContain("Revert");
    expect(bridge.calls).toEqual([]);
  });

  it("opens a text that is not JSON as it is, with every number field disabled", () => {
    installFakeBridge();
    renderEditor(protocol({ is_builtin: false, params_json: "{broken" }));
    expect(json().value).toBe("{broken");
    expect(field("Trial count").disabled).toBe(true);
  });
});

describe("typing into a number field", () => {
  const custom = () => protocol({ is_builtin: false, name: "Mine" });
  const longest = "Longest fixation (ms)";
  const catchRate = "Catch-trial rate";

  it.each([
    [longest, "2500", ["timing", "fixationMaxMs"], 2500],
    [longest, "1500", ["timing", "fixationMaxMs"], 1500],
    [catchRate, "0.25", ["trials", "catchRate"], 0.25],
  ])("%s typed as %s stores what was typed", async (label, keys, [section, key], stored) => {
    const bridge = installFakeBridge({ save_protocol: ({ input }) => ({ ...custom(), ...input }) });
    renderEditor(custom());
    const seen: string[] = [];
    retype(field(label), keys, seen);
    // The field keeps each key as typed, refused or not.
    expect(seen).toEqual([...keys].map((_, i) => keys.slice(0, i + 1)));
    expect(JSON.parse(json().value)[section][key]).toBe(stored);
    expect(alertText()).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(bridge.callsOf("save_protocol")).toHaveLength(1));
    expect(savedDefinition(bridge)[section][key]).toBe(stored);
  });

  it("shows the refusal while the typed value stands, keeps the definition and sends nothing", () => {
    const bridge = installFakeBridge();
    renderEditor(custom());
    retype(field(longest), "2");
    const before = json().value;
    expect(alertText()).toBe("Longest fixation must not be shorter than the shortest");
    expect(field(longest).value).toBe("2");
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    fireEvent.click(screen.getByRole("button", { name: "Save as copy" }));
    expect(alertText()).toBe("Longest fixation must not be shorter than the shortest");
    expect(json().value).toBe(before);
    expect(bridge.calls).toEqual([]);
  });

  it("refuses a catch rate above the limit and shows the stored value again on leaving", () => {
    const bridge = installFakeBridge();
    renderEditor(custom());
    retype(field(catchRate), "0.9");
    expect(field(catchRate).value).toBe("0.9");
    expect(alertText()).toMatch(/0\.5/);
    fireEvent.click(screen.getByRole("button", { name: "Save as copy" }));
    expect(bridge.calls).toEqual([]);
    fireEvent.blur(field(catchRate));
    expect(field(catchRate).value).toBe(String(JSON.parse(json().value).trials.catchRate));
  });

  it("sends nothing while a field is emptied, and saves once it is left", async () => {
    const bridge = installFakeBridge({ save_protocol: ({ input }) => ({ ...custom(), ...input }) });
    renderEditor(custom());
    retype(field("Practice trials"), "4");
    fireEvent.change(field("Practice trials"), { target: { value: "" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(alertText()).toMatch(/Practice trials/);
    expect(bridge.calls).toEqual([]);
    fireEvent.blur(field("Practice trials"));
    expect(field("Practice trials").value).toBe("4");
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(bridge.callsOf("save_protocol")).toHaveLength(1));
    expect(savedDefinition(bridge).trials.practiceCount).toBe(4);
  });
});

describe("saving under a name", () => {
  it.each([[""], ["   "]])("refuses the name %j and sends nothing", (name) => {
    const bridge = installFakeBridge();
    renderEditor(protocol({ is_builtin: false, name: "Mine" }));
    fireEvent.change(field("Name"), { target: { value: name } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(alertText()).toBe("Give the protocol a name before saving.");
    fireEvent.click(screen.getByRole("button", { name: "Save as copy" }));
    expect(alertText()).toBe("Give the protocol a name before saving.");
    expect(bridge.calls).toEqual([]);
  });
});
