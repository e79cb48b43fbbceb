import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { Toggle } from "./Toggle";

afterEach(cleanup);

describe("Toggle", () => {
  it.each([true, false])("reports the negation of checked=%j from the track and the label", (checked) => {
    const onChange = vi.fn();
    render(<Toggle checked={checked} onChange={onChange} label="Show archived" />);
    const track = screen.getByRole("switch", { name: "Show archived" });
    expect(track.getAttribute("aria-checked")).toBe(String(checked));
    expect(track.classList.contains("ui-toggle__track--on")).toBe(checked);
    fireEvent.click(track);
    fireEvent.click(screen.getByText("Show archived"));
    expect(onChange.mock.calls).toEqual([[!checked], [!checked]]);
  });

  it("draws no label element without a label", () => {
    const { container } = render(<Toggle checked={false} onChange={() => {}} />);
    expect(container.querySelector(".ui-toggle__label")).toBeNull();
  });
});
