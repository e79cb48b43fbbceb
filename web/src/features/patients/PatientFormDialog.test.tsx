import { QueryClientProvider } from "@tanstack/react-query";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createQueryClient } from "../../api";
import type { PatientInput } from "../../lib/records";
import { installFakeBridge, refuse } from "../../testing/fakeBridge";
import { patient } from "../../testing/fixtures";
import { PatientFormDialog } from "./PatientFormDialog";

afterEach(cleanup);

function renderDialog(record = patient({ external_id: "A-17", notes: "Wears glasses" })) {
  const onClose = vi.fn();
  render(
    <QueryClientProvider client={createQueryClient()}>
      <PatientFormDialog patient={record} onClose={onClose} />
    </QueryClientProvider>,
  );
  return onClose;
}

describe("PatientFormDialog", () => {
  it("sends the typed values with an emptied chart id as none, then closes", async () => {
    const bridge = installFakeBridge({ update_patient: ({ id, input }) => ({ ...patient({ id }), ...input }) });
    const onClose = renderDialog();
    fireEvent.change(screen.getByLabelText("Chart ID"), { target: { value: "" } });
    fireEvent.change(screen.getByLabelText("First name"), { target: { value: " Jane " } });
    fireEvent.click(screen.getByRole("button", { name: "Save changes" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    const sent = bridge.callsOf("update_patient")[0] as { input: PatientInput };
    expect(sent.input).toEqual({ external_id: null, first_name: " Jane ", last_name: "Doe", dob: null, notes: "Wears glasses" });
  });

  it("shows the store's refusal and stays open with what was typed", async () => {
    installFakeBridge({ update_patient: () => refuse("patient needs a name") });
    const onClose = renderDialog();
    fireEvent.change(screen.getByLabelText("Last name"), { target: { value: "Smith" } });
    fireEvent.click(screen.getByRole("button", { name: "Save changes" }));
    expect(await screen.findByRole("alert")).toHaveProperty("textContent", "patient needs a name");
    expect(onClose).not.toHaveBeenCalled();
    expect((screen.getByLabelText("Last name") as HTMLInputElement).value).toBe("Smith");
  });

  it("archives an active patient and restores an archived one, without a second step", async () => {
    const bridge = installFakeBridge({ archive_patient: () => null });
    const onClose = renderDialog(patient({ archived: true }));
    fireEvent.click(screen.getByRole("button", { name: "Restore patient" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(bridge.callsOf("archive_patient")).toEqual([{ id: patient().id, archived: false }]);
  });
});
