import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { Select, optionMatches, type SelectOption } from "./Select";

afterEach(cleanup);

const options: SelectOption<string>[] = [
  { value: "a", label: "Ada Lovelace", hint: "CH-100" },
  { value: "g", label: "Grace Hopper" },
  { value: "t", label: "Alan Turing", hint: "CH-300" },
];

function renderSelect(props: Partial<React.ComponentProps<typeof Select<string>>> = {}) {
  const onChange = vi.fn();
  const utils = render(<Select value={null} options={options} onChange={onChange} {...props} />);
  const trigger = utils.container.querySelector<HTMLButtonElement>(".ui-select__trigger")!;
  const root = utils.container.querySelector<HTMLElement>(".ui-select")!;
  return { ...utils, onChange, trigger, root };
}

const activeText = () => document.querySelector(".ui-select__option--active")?.textContent;
const shownLabels = () => [...document.querySelectorAll(".ui-select__option")].map((o) => o.textContent);
/** Sends a key and tells whether its default action was suppressed. */
function press(el: Element, key: string): boolean {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true });
  act(() => void el.dispatchEvent(event));
  return event.defaultPrevented;
}
const isOpen = () => document.querySelector(".ui-select__popover") !== null;

describe("Select", () => {
  it("shows the placeholder for a value no option has, and opens on the first option", () => {
    const { trigger } = renderSelect({ value: "zz", placeholder: "Pick one" });
    expect(trigger.textContent).toBe("Pick one");
    expect(trigger.querySelector(".ui-select__placeholder")).not.toBeNull();
    fireEvent.click(trigger);
    expect(activeText()).toBe("Ada LovelaceCH-100");
  });

  it("opens on the chosen option and marks it", () => {
    const { trigger } = renderSelect({ value: "t" });
    expect(trigger.textContent).toBe("Alan Turing");
    fireEvent.click(trigger);
    expect(trigger.getAttribute("aria-expanded")).toBe("true");
    expect(trigger.className).toContain("ui-select__trigger--open");
    const chosen = screen.getByRole("option", { selected: true });
    expect(chosen.className).toContain("ui-select__option--selected");
    expect(chosen.className).toContain("ui-select__option--active");
    expect(chosen.querySelector("svg")).not.toBeNull();
  });

  it.each(["Enter", " ", "ArrowDown"])("opens with %j while closed", (key) => {
    const { trigger } = renderSelect();
    expect(press(trigger, key)).toBe(true);
    expect(isOpen()).toBe(true);
  });

  it("moves with the arrows within the shown options and chooses with Enter", () => {
    const { trigger, onChange } = renderSelect();
    fireEvent.keyDown(trigger, { key: "ArrowDown" });
    fireEvent.keyDown(trigger, { key: "ArrowUp" });
    expect(activeText()).toBe("Ada LovelaceCH-100");
    for (let i = 0; i < 5; i++) fireEvent.keyDown(trigger, { key: "ArrowDown" });
    expect(activeText()).toBe("Alan TuringCH-300");
    fireEvent.keyDown(trigger, { key: "Enter" });
    expect(onChange).toHaveBeenCalledTimes(1);
    expect(onChange).toHaveBeenCalledWith("t");
    expect(isOpen()).toBe(false);
  });

  it("closes on Escape without letting it reach a surrounding handler", () => {
    const outer = vi.fn();
    const onChange = vi.fn();
    render(
      <div onKeyDown={outer}>
        <Select value={null} options={options} onChange={onChange} />
      </div>,
    );
    const trigger = document.querySelector(".ui-select__trigger")!;
    fireEvent.click(trigger);
    fireEvent.keyDown(trigger, { key: "Escape" });
    expect(isOpen()).toBe(false);
    expect(outer).not.toHaveBeenCalled();
    expect(onChange).not.toHaveBeenCalled();
  });

  it("leaves other keys alone", () => {
    const { trigger } = renderSelect();
    expect(press(trigger, "a")).toBe(false);
    expect(isOpen()).toBe(false);
    fireEvent.click(trigger);
    expect(press(trigger, "Tab")).toBe(false);
    expect(isOpen()).toBe(true);
  });

  it("searches label and hint, ignoring case, and resets the active option", () => {
    const { trigger, onChange } = renderSelect({ searchable: true, value: "t" });
    fireEvent.click(trigger);
    const search = document.querySelector<HTMLInputElement>(".ui-select__search")!;
    fireEvent.change(search, { target: { value: "ch-3" } });
    expect(shownLabels()).toEqual(["Alan TuringCH-300"]);
    fireEvent.change(search, { target: { value: "A" } });
    expect(shownLabels()).toHaveLength(3);
    expect(activeText()).toBe("Ada LovelaceCH-100");
    fireEvent.change(search, { target: { value: "zzz" } });
    expect(document.querySelector(".ui-select__empty")).not.toBeNull();
    fireEvent.keyDown(search, { key: "Enter" });
    expect(onChange).not.toHaveBeenCalled();
    expect(isOpen()).toBe(true);
  });

  it("starts each opening with an empty query and focuses the search box on the next frame", async () => {
    const { trigger } = renderSelect({ searchable: true });
    fireEvent.click(trigger);
    fireEvent.change(document.querySelector(".ui-select__search")!, { target: { value: "grace" } });
    fireEvent.click(trigger);
    fireEvent.click(trigger);
    const search = document.querySelector<HTMLInputElement>(".ui-select__search")!;
    expect(search.value).toBe("");
    await act(() => new Promise((r) => requestAnimationFrame(() => r(undefined))));
    expect(document.activeElement).toBe(search);
  });

  it("follows the pointer and chooses on click", () => {
    const { trigger, onChange } = renderSelect();
    fireEvent.click(trigger);
    const grace = screen.getByText("Grace Hopper");
    fireEvent.mouseMove(grace);
    expect(activeText()).toBe("Grace Hopper");
    fireEvent.click(grace);
    expect(onChange).toHaveBeenCalledWith("g");
    expect(isOpen()).toBe(false);
  });

  it("closes on a press outside but not on one inside", () => {
    const { trigger } = renderSelect({ searchable: true });
    fireEvent.click(trigger);
    fireEvent.mouseDown(document.querySelector(".ui-select__search")!);
    expect(isOpen()).toBe(true);
    fireEvent.mouseDown(document.body);
    expect(isOpen()).toBe(false);
  });

  it("does nothing while disabled", () => {
    const { trigger, onChange } = renderSelect({ disabled: true });
    expect(trigger.disabled).toBe(true);
    fireEvent.click(trigger);
    fireEvent.keyDown(trigger, { key: "Enter" });
    expect(isOpen()).toBe(false);
    expect(onChange).not.toHaveBeenCalled();
  });

  it("compares values strictly", () => {
    function Numbers() {
      const [v, setV] = useState<number | string>("1");
      return <Select value={v} options={[{ value: 1, label: "One" }]} onChange={setV} placeholder="none" />;
    }
    render(<Numbers />);
    expect(document.querySelector(".ui-select__trigger")!.textContent).toBe("none");
  });
});

describe("optionMatches", () => {
  it.each([
    ["", "Ada", undefined, true],
    ["ada", "Ada Lovelace", undefined, true],
    ["LOVE", "Ada Lovelace", undefined, true],
    ["ch-1", "Ada", "CH-100", true],
    ["ada ch", "Ada", "CH-100", true],
    ["ch", "Ada", undefined, false],
  ])("query %j on %j / %j gives %j", (query, label, hint, expected) => {
    expect(optionMatches({ value: 0, label, hint }, query)).toBe(expected);
  });
});
