import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { SegmentedControl } from "./SegmentedControl";

afterEach(cleanup);

describe("SegmentedControl", () => {
  const options = [
    { value: 1, label: "Rested" },
    { value: 2, label: "Tired" },
  ];

  it("marks the chosen item and reports every click, the chosen one too", () => {
    const onChange = vi.fn();
    render(<SegmentedControl value={2} options={options} onChange={onChange} aria-label="Fatigue" />);
    expect(screen.getByRole("radiogroup", { name: "Fatigue" }).className).toBe("ui-segmented");
    const [rested, tired] = screen.getAllByRole("radio");
    expect([rested.textContent, tired.textContent]).toEqual(["Rested", "Tired"]);
    expect([rested.getAttribute("aria-checked"), tired.getAttribute("aria-checked")]).toEqual(["false", "true"]);
    expect(tired.className).toContain("ui-segmented__item--on");
    fireEvent.click(tired);
    fireEvent.click(rested);
    expect(onChange.mock.calls).toEqual([[2], [1]]);
  });

  it("compares values strictly and stretches with fill", () => {
    render(
      <SegmentedControl<string | number> fill value="1" options={options} onChange={() => {}} />,
    );
    expect(screen.getByRole("radiogroup").className).toBe("ui-segmented ui-segmented--fill");
    expect(screen.queryByRole("radio", { checked: true })).toBeNull();
  });
});
