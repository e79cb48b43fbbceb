import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { DatePicker } from "./DatePicker";
import { Modal } from "./Modal";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function renderPicker(value: string | null) {
  const onChange = vi.fn();
  const utils = render(<DatePicker value={value} onChange={onChange} placeholder="No date" />);
  const trigger = utils.container.querySelector<HTMLButtonElement>(".ui-select__trigger")!;
  return { ...utils, onChange, trigger };
}

const popover = () => document.querySelector<HTMLElement>(".ui-date__popover");
const days = () => [...document.querySelectorAll<HTMLButtonElement>(".ui-date__day")];
const monthShown = () => document.querySelector(".ui-date__month .ui-select__value")!.textContent;
const yearShown = () => document.querySelector(".ui-date__year .ui-select__value")!.textContent;

describe("DatePicker", () => {
  it("shows a padded date as day, month name and year, and opens on its month", () => {
    const { trigger } = renderPicker("1985-01-04");
    expect(trigger.textContent).toBe("4 January 1985");
    fireEvent.click(trigger);
    expect([monthShown(), yearShown()]).toEqual(["January", "1985"]);
    expect(days()).toHaveLength(42);
    const sel = document.querySelectorAll(".ui-date__day--sel");
    expect(sel).toHaveLength(1);
    expect(sel[0].getAttribute("aria-label")).toBe("4 January 1985");
  });

  it.each(["1985-1-4", "", null, "04/01/1985"])("treats %j as no date and opens on January 1990", (value) => {
    const { trigger } = renderPicker(value);
    expect(trigger.textContent).toBe("No date");
    fireEvent.click(trigger);
    expect([monthShown(), yearShown()]).toEqual(["January", "1990"]);
    expect(document.querySelector(".ui-date__footer")).toBeNull();
  });

  it("offers the years from this year down to 1900", () => {
    const { trigger } = renderPicker(null);
    fireEvent.click(trigger);
    fireEvent.click(document.querySelector(".ui-date__year .ui-select__trigger")!);
    const years = [...document.querySelectorAll(".ui-date__year .ui-select__option")].map((o) => o.textContent);
    expect(years[0]).toBe(String(new Date().getFullYear()));
    expect(years.at(-1)).toBe("1900");
    expect(years).toHaveLength(new Date().getFullYear() - 1900 + 1);
  });

  it("steps months across years and picks a muted day of the next year", () => {
    const { trigger, onChange } = renderPicker("2023-11-15");
    fireEvent.click(trigger);
    fireEvent.click(screen.getByLabelText("Next month"));
    expect([monthShown(), yearShown()]).toEqual(["December", "2023"]);
    // The chosen date lies outside the viewed month: nothing is marked.
    expect(document.querySelector(".ui-date__day--sel")).toBeNull();
    const last = days().at(-1)!;
    expect(last.className).toContain("ui-date__day--muted");
    fireEvent.click(last);
    expect(onChange).toHaveBeenCalledWith("2024-01-07");
    expect(popover()).toBeNull();
  });

  it("steps back from January into December of the previous year", () => {
    const { trigger } = renderPicker("2024-01-10");
    fireEvent.click(trigger);
    fireEvent.click(screen.getByLabelText("Previous month"));
    expect([monthShown(), yearShown()]).toEqual(["December", "2023"]);
  });

  it("changes only the month or only the year from the selects", () => {
    const { trigger } = renderPicker("2010-06-01");
    fireEvent.click(trigger);
    fireEvent.click(document.querySelector(".ui-date__month .ui-select__trigger")!);
    fireEvent.click(screen.getByText("March"));
    expect([monthShown(), yearShown()]).toEqual(["March", "2010"]);
    fireEvent.click(document.querySelector(".ui-date__year .ui-select__trigger")!);
    fireEvent.click(screen.getByText("1999"));
    expect([monthShown(), yearShown()]).toEqual(["March", "1999"]);
    expect(popover()).not.toBeNull();
  });

  it("jumps back to the date's month on each opening", () => {
    const { trigger } = renderPicker("2010-06-01");
    fireEvent.click(trigger);
    fireEvent.click(screen.getByLabelText("Next month"));
    fireEvent.click(trigger);
    expect(popover()).toBeNull();
    fireEvent.click(trigger);
    expect(monthShown()).toBe("June");
  });

  it("clears the date", () => {
    const { trigger, onChange } = renderPicker("2010-06-01");
    fireEvent.click(trigger);
    fireEvent.click(document.querySelector(".ui-date__footer button")!);
    expect(onChange).toHaveBeenCalledWith(null);
    expect(popover()).toBeNull();
  });

  it("closes on a press outside or Escape, not on a press inside", () => {
    const { trigger, onChange } = renderPicker(null);
    fireEvent.click(trigger);
    fireEvent.mouseDown(popover()!);
    fireEvent.mouseDown(trigger);
    expect(popover()).not.toBeNull();
    fireEvent.mouseDown(document.body);
    expect(popover()).toBeNull();
    fireEvent.click(trigger);
    fireEvent.keyDown(document, { key: "Escape" });
    expect(popover()).toBeNull();
    expect(onChange).not.toHaveBeenCalled();
  });

  it("lets Escape close an open month list without closing the pop-up", () => {
    const { trigger } = renderPicker(null);
    fireEvent.click(trigger);
    const month = document.querySelector(".ui-date__month .ui-select__trigger")!;
    fireEvent.click(month);
    fireEvent.keyDown(month, { key: "Escape" });
    expect(document.querySelector(".ui-date__month .ui-select__popover")).toBeNull();
    expect(popover()).not.toBeNull();
  });

  it("is drawn in the overlay root when the page has one", () => {
    const holder = document.createElement("div");
    holder.id = "overlay-root";
    document.body.append(holder);
    const { trigger } = renderPicker(null);
    fireEvent.click(trigger);
    expect(holder.contains(popover())).toBe(true);
    holder.remove();
  });

  it("places itself against the window and follows scrolling", () => {
    vi.spyOn(window, "innerWidth", "get").mockReturnValue(1280);
    vi.spyOn(window, "innerHeight", "get").mockReturnValue(800);
    let rect = { left: 1100, top: 700, bottom: 738, right: 1260, width: 160, height: 38, x: 1100, y: 700 };
    const { trigger } = renderPicker(null);
    vi.spyOn(trigger, "getBoundingClientRect").mockImplementation(() => ({ ...rect, toJSON: () => rect }));
    fireEvent.click(trigger);
    // Unmeasured in this document: the assumed 340 px height puts it above the trigger.
    expect([popover()!.style.left, popover()!.style.top]).toEqual(["932px", `${700 - 6 - 340}px`]);
    rect = { ...rect, left: 40, top: 100, bottom: 138, y: 100, x: 40 };
    act(() => void document.querySelector(".ui-date__grid")!.dispatchEvent(new Event("scroll")));
    expect([popover()!.style.left, popover()!.style.top]).toEqual(["40px", "144px"]);
    rect = { ...rect, top: 200, bottom: 238, y: 200 };
    act(() => void window.dispatchEvent(new Event("resize")));
    expect(popover()!.style.top).toBe("244px");
  });
});

describe("DatePicker from the keyboard", () => {
  const focused = () => document.activeElement as HTMLElement;
  const focusedName = () => focused().getAttribute("aria-label") ?? focused().textContent;

  /** A form-like row: the field between two other controls, as in the patient form. */
  function Form({ onClose = () => {} }: { onClose?: () => void }) {
    const [value, setValue] = useState<string | null>("2024-01-31");
    return (
      <Modal open title="Patient" onClose={onClose}>
        <input aria-label="Before" />
        <DatePicker id="dob" value={value} onChange={setValue} placeholder="No date" />
        <input aria-label="After" />
      </Modal>
    );
  }

  async function openFromKeyboard() {
    const user = userEvent.setup();
    render(<Form />);
    const trigger = document.getElementById("dob")!;
    trigger.focus();
    await user.keyboard("{Enter}");
    await waitFor(() => expect(focusedName()).toBe("31 January 2024"));
    return { user, trigger };
  }

  it("moves the focus into the calendar and keeps Tab there, both ways", async () => {
    const { user } = await openFromKeyboard();
    const order: (string | null)[] = [];
    for (let i = 0; i < 6; i++) {
      await user.tab();
      order.push(focusedName());
    }
    expect(order).toEqual(["Clear date", "Previous month", "Month", "Year", "Next month", "31 January 2024"]);
    await user.tab({ shift: true });
    expect(focusedName()).toBe("Next month");
    expect(popover()).not.toBeNull();
  });

  it.each([
    ["{ArrowRight}", "1 February 2024", "February"],
    ["{ArrowLeft}", "30 January 2024", "January"],
    ["{ArrowDown}", "7 February 2024", "February"],
    ["{ArrowUp}{ArrowUp}{ArrowUp}{ArrowUp}{ArrowUp}", "27 December 2023", "December"],
    ["{PageDown}", "29 February 2024", "February"],
    ["{PageUp}", "31 December 2023", "December"],
    ["{Shift>}{PageDown}{/Shift}{PageDown}", "28 February 2025", "February"],
    ["{Home}", "29 January 2024", "January"],
    ["{End}", "4 February 2024", "February"],
  ])("%s from 31 January 2024 moves to %s", async (keys, day, month) => {
    const { user } = await openFromKeyboard();
    await user.keyboard(keys);
    expect(focusedName()).toBe(day);
    expect(monthShown()).toBe(month);
  });

  it("picks the day with Enter and gives the focus back to the field", async () => {
    const { user, trigger } = await openFromKeyboard();
    await user.keyboard("{ArrowRight}{Enter}");
    expect(popover()).toBeNull();
    expect(trigger.textContent).toBe("1 February 2024");
    expect(focused()).toBe(trigger);
    await user.tab();
    expect(focusedName()).toBe("After");
  });

  it("reaches the year list and picks a day in the year chosen there", async () => {
    const { user, trigger } = await openFromKeyboard();
    await user.tab({ shift: true }); // Next month
    await user.tab({ shift: true }); // Year
    expect(focusedName()).toBe("Year");
    await user.keyboard("{Enter}");
    await waitFor(() => expect(focusedName()).toBe("Search"));
    await user.keyboard("1975{Enter}");
    expect([monthShown(), yearShown()]).toEqual(["January", "1975"]);
    expect(focusedName()).toBe("Year");
    await user.tab();
    await user.tab();
    expect(focusedName()).toBe("31 January 1975");
    await user.keyboard("{Enter}");
    expect(trigger.textContent).toBe("31 January 1975");
  });

  it("closes on Escape with the focus back on the field, leaving the dialog open", async () => {
    const onClose = vi.fn();
    const user = userEvent.setup();
    render(<Form onClose={onClose} />);
    const trigger = document.getElementById("dob")!;
    await user.click(trigger);
    await waitFor(() => expect(focusedName()).toBe("31 January 2024"));
    await user.keyboard("{ArrowLeft}{Escape}");
    expect(popover()).toBeNull();
    expect(focused()).toBe(trigger);
    expect(trigger.textContent).toBe("31 January 2024");
    expect(onClose).not.toHaveBeenCalled();
    await user.keyboard("{Escape}");
    expect(onClose).toHaveBeenCalledOnce();
  });
});
