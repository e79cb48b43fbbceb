import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { Modal } from "./Modal";
import { Select } from "./Select";
import { DatePicker } from "./DatePicker";

afterEach(cleanup);

function Harness({ dismissible = true, autoFocusField = false, onClose = () => {} }) {
  const [open, setOpen] = useState(false);
  const close = () => {
    onClose();
    setOpen(false);
  };
  return (
    <>
      <button onClick={() => setOpen(true)}>Open</button>
      <Modal
        open={open}
        title="Erase all data?"
        onClose={close}
        dismissible={dismissible}
        actions={
          <>
            <button onClick={close}>Cancel</button>
            <button>Erase</button>
          </>
        }
      >
        <Select value={null} options={[{ value: 1, label: "One" }]} onChange={() => {}} aria-label="Choice" />
        <input aria-label="Phrase" autoFocus={autoFocusField} />
      </Modal>
    </>
  );
}

function openDialog(props: Parameters<typeof Harness>[0] = {}) {
  const onClose = vi.fn();
  render(<Harness onClose={onClose} {...props} />);
  const opener = screen.getByText("Open");
  opener.focus();
  fireEvent.click(opener);
  return { onClose, opener, dialog: screen.getByRole("dialog", { name: "Erase all data?" }) };
}

describe("Modal", () => {
  it("takes the focus on opening and gives it back on closing", () => {
    const { dialog, opener } = openDialog();
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Choice" }));
    fireEvent.click(screen.getByText("Cancel"));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it("leaves the focus on an autofocused field", () => {
    openDialog({ autoFocusField: true });
    expect(document.activeElement).toBe(screen.getByLabelText("Phrase"));
  });

  it("closes on Escape and on the backdrop, not on a click inside", () => {
    const { onClose, dialog } = openDialog();
    fireEvent.click(dialog);
    fireEvent.mouseDown(dialog);
    fireEvent.click(dialog.parentElement!);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByText("Open"));
    fireEvent.click(screen.getByRole("dialog").parentElement!);
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("stays open on Escape and the backdrop while not dismissible", () => {
    const { onClose, dialog } = openDialog({ dismissible: false });
    fireEvent.keyDown(dialog, { key: "Escape" });
    fireEvent.click(dialog.parentElement!);
    expect(onClose).not.toHaveBeenCalled();
  });

  it("lets Escape close an open list inside first", () => {
    const { onClose } = openDialog();
    const select = screen.getByRole("button", { name: "Choice" });
    fireEvent.click(select);
    fireEvent.keyDown(select, { key: "Escape" });
    expect(screen.queryByRole("listbox")).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
  });

  it("lets Escape close an open date pop-up inside first", () => {
    const onClose = vi.fn();
    render(
      <Modal open title="Patient" onClose={onClose}>
        <DatePicker value={null} onChange={() => {}} />
      </Modal>,
    );
    fireEvent.click(document.querySelector(".ui-date__trigger")!);
    fireEvent.keyDown(document.activeElement!, { key: "Escape" });
    expect(document.querySelector(".ui-date__popover")).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
  });

  it("keeps Tab inside the dialog", () => {
    const { dialog } = openDialog();
    const first = screen.getByRole("button", { name: "Choice" });
    const last = screen.getByText("Erase");
    last.focus();
    fireEvent.keyDown(dialog, { key: "Tab" });
    expect(document.activeElement).toBe(first);
    fireEvent.keyDown(dialog, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(last);
  });
});
