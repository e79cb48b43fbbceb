import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render, screen } from "@testing-library/react";
import { ErrorLine, Field } from "./Field";
import { Tile } from "./Tile";

afterEach(cleanup);

describe("Tile", () => {
  it.each([
    [452, "ms", "452 ms"],
    [0, "ms", "0 ms"],
    [null, "ms", "—"],
    [undefined, undefined, "—"],
    ["38 / 40", undefined, "38 / 40"],
  ])("reads %j %j as %j", (value, unit, text) => {
    const { container } = render(<Tile value={value} unit={unit} label="Mean" />);
    expect(container.querySelector(".tile__value")!.textContent).toBe(text);
    expect(container.querySelector(".tile__label")!.textContent).toBe("Mean");
  });
});

describe("Field and ErrorLine", () => {
  it("labels its control and shows the error under it", () => {
    render(
      <Field label="First name" htmlFor="fn" error="Enter a first name.">
        <input id="fn" />
      </Field>,
    );
    expect(screen.getByLabelText("First name").id).toBe("fn");
    expect(screen.getByRole("alert").textContent).toBe("Enter a first name.");
  });

  it.each([null, undefined, "", false])("draws nothing for %j", (message) => {
    const { container } = render(<ErrorLine>{message}</ErrorLine>);
    expect(container.childElementCount).toBe(0);
  });
});
