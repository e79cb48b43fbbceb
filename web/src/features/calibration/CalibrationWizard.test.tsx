import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { createMemoryHistory, RouterProvider } from "@tanstack/react-router";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createQueryClient, queryKeys } from "../../api";
import { createAppRouter } from "../../app/routes";
import { installFakeBridge, refuse, type FakeBridge } from "../../testing/fakeBridge";

let fake: FakeBridge;
let stored: Record<string, string>;
let refusals: Record<string, string>;

beforeEach(() => {
  stored = {};
  refusals = {};
  vi.spyOn(window, "scrollTo").mockImplementation(() => {});
  Object.defineProperty(window.screen, "width", { value: 1500, configurable: true });
  fake = installFakeBridge({
    get_setting: ({ key }) => stored[key] ?? null,
    set_setting: ({ key, valueJson }) => {
      if (refusals[key]) refuse(refusals[key]);
      stored[key] = valueJson;
      return null;
    },
    seed_builtin_protocols: () => null,
  });
});

afterEach(() => {
  cleanup();
  fake.uninstall();
  vi.restoreAllMocks();
});

let client: QueryClient;

function renderWizard() {
  const router = createAppRouter(createMemoryHistory({ initialEntries: ["/calibration"] }));
  client = createQueryClient();
  render(
    <QueryClientProvider client={client}>
      <RouterProvider router={router} />
    </QueryClientProvider>,
  );
  return router;
}

const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;
const input = (label: RegExp) => screen.getByLabelText(label) as HTMLInputElement;
const writes = () => fake.callsOf("set_setting").map((a) => [a.key, a.valueJson]);
const subtitle = () => document.querySelector(".page-header__subtitle")!.textContent;

/** Waits until the wizard has read the three settings, so typing is not overwritten by them. */
async function settingsRead() {
  await screen.findByRole("heading", { name: "Welcome to Corvanta" });
  await waitFor(() =>
    expect(["calibration", "clinic", "unit"].map((k) => client.getQueryState(queryKeys.setting(k))?.status)).toEqual([
      "success",
      "success",
      "success",
    ]),
  );
  await act(async () => {});
}

async function toVerifyStep(clinicName = "") {
  await settingsRead();
  fireEvent.change(input(/Clinic name/), { target: { value: clinicName } });
  fireEvent.click(button("Start"));
  fireEvent.click(button("Next"));
  fireEvent.click(button("Next"));
  expect(subtitle()).toBe("Step 4 of 4");
}

describe("calibration wizard", () => {
  it("measures with the card, shows the field, and saves calibration then clinic", async () => {
    const router = renderWizard();
    await settingsRead();
    expect(subtitle()).toBe("Step 1 of 4");
    fireEvent.change(input(/Clinic name/), { target: { value: "  Eastside Eyes " } });
    fireEvent.click(button("Start"));

    expect(subtitle()).toBe("Step 2 of 4");
    expect(input(/Screen width/).value).toBe("53");
    fireEvent.change(screen.getByLabelText("Card box width"), { target: { value: "600" } });
    expect(screen.getByText("21.4 cm").tagName).toBe("STRONG");
    fireEvent.click(button("Use this width"));
    expect(input(/Screen width/).value).toBe("21.4");
    fireEvent.click(button("Next"));

    expect(subtitle()).toBe("Step 3 of 4");
    fireEvent.change(input(/Viewing distance/), { target: { value: "50" } });
    expect(document.querySelector(".calib-field strong")!.textContent).toBe("±12.1°");
    expect(document.querySelector(".calib-field__advice")).not.toBeNull();
    fireEvent.change(input(/Viewing distance/), { target: { value: "10" } });
    expect(button("Next").disabled).toBe(true);
    expect(document.querySelector(".calib-field")).toBeNull();
    fireEvent.change(input(/Viewing distance/), { target: { value: "50,0" } });
    fireEvent.click(button("Next"));

    expect(screen.getByText("4.4 cm")).toBeTruthy(); // 2 × 500 mm × tan 2.5°
    expect(writes()).toEqual([]); // nothing stored before the save
    fireEvent.click(button("Save calibration ✓"));
    await screen.findByRole("heading", { name: "Calibration saved" });
    expect(writes()).toEqual([
      ["calibration", '{"screenWidthMm":214,"viewingDistanceCm":50}'],
      ["clinic", '{"name":"Eastside Eyes","logoDataUrl":null}'],
    ]);
    expect(subtitle()).toBe("Step 4 of 4");
    fireEvent.click(screen.getByRole("link", { name: "Go to the dashboard" }));
    await waitFor(() => expect(router.state.location.pathname).toBe("/"));
  });

  it("loads the stored values once and stores a unit change at once", async () => {
    stored = { calibration: '{"screenWidthMm":531,"viewingDistanceCm":60}', unit: '"m"' };
    renderWizard();
    await screen.findByRole("heading", { name: "Welcome to Corvanta" });
    fireEvent.click(button("Start"));
    await waitFor(() => expect(input(/Screen width \(m\)/).value).toBe("0.53"));
    fireEvent.click(screen.getByRole("radio", { name: "in" }));
    await waitFor(() => expect(writes()).toEqual([["unit", '"in"']]));
    expect(input(/Screen width \(in\)/).value).toBe("20.9");
    // The unit write refreshes the unit read; the fields are not loaded again over the user's edits.
    fireEvent.change(input(/Screen width/), { target: { value: "40" } });
    await waitFor(() => expect(fake.callsOf("get_setting").filter((a) => a.key === "unit")).toHaveLength(2));
    expect(input(/Screen width/).value).toBe("40");
  });

  it.each([
    ["53", "60", "±23.8°", true],
    ["200", "150", "±33.7°", true],
    ["100", "50", "±45.0°", false],
  ])("%s cm at %s cm reaches %s; advice shown: %s", async (width, distance, field, advice) => {
    renderWizard();
    await screen.findByRole("heading", { name: "Welcome to Corvanta" });
    fireEvent.click(button("Start"));
    fireEvent.change(input(/Screen width/), { target: { value: width } });
    fireEvent.click(button("Next"));
    fireEvent.change(input(/Viewing distance/), { target: { value: distance } });
    expect(document.querySelector(".calib-field strong")!.textContent).toBe(field);
    expect(document.querySelector(".calib-field__advice") !== null).toBe(advice);
  });

  it("disables next for a width outside 150 to 5000 mm and says why", async () => {
    renderWizard();
    await screen.findByRole("heading", { name: "Welcome to Corvanta" });
    fireEvent.click(button("Start"));
    for (const [text, ok] of [["14", false], ["510", false], ["500", true], ["abc", false], ["15", true]] as const) {
      fireEvent.change(input(/Screen width/), { target: { value: text } });
      expect(button("Next").disabled).toBe(!ok);
      expect(screen.queryByRole("alert") === null).toBe(ok);
    }
  });

  it("keeps a stored clinic when the name is left empty", async () => {
    stored = { clinic: '{"name":"","logoDataUrl":"data:image/png;base64,AA=="}' };
    renderWizard();
    await toVerifyStep("");
    fireEvent.click(button("Save calibration ✓"));
    await screen.findByRole("heading", { name: "Calibration saved" });
    expect(writes()).toEqual([["calibration", '{"screenWidthMm":530,"viewingDistanceCm":60}']]);
  });

  it("a failed calibration write says so and writes no clinic", async () => {
    refusals = { calibration: "database error: disk I/O error" };
    renderWizard();
    await toVerifyStep("New name");
    fireEvent.click(button("Save calibration ✓"));
    expect((await screen.findByRole("alert")).textContent).toBe(
      "The calibration could not be saved: database error: disk I/O error",
    );
    expect(stored).toEqual({});
  });

  it("shows a failed clinic write on the last step, keeps the calibration, and saves on retry", async () => {
    stored = { clinic: '{"name":"Old","logoDataUrl":"data:image/png;base64,AA=="}' };
    refusals = { clinic: "database error: disk I/O error" };
    renderWizard();
    await toVerifyStep("New name");
    fireEvent.click(button("Save calibration ✓"));
    expect((await screen.findByRole("alert")).textContent).toBe(
      "The calibration is saved, but the clinic name could not be saved: database error: disk I/O error",
    );
    expect(stored.calibration).toBe('{"screenWidthMm":530,"viewingDistanceCm":60}');
    expect(subtitle()).toBe("Step 4 of 4");
    expect(button("Save calibration ✓").disabled).toBe(false);

    delete refusals.clinic;
    fireEvent.click(button("Save calibration ✓"));
    await screen.findByRole("heading", { name: "Calibration saved" });
    expect(stored.clinic).toBe('{"name":"New name","logoDataUrl":"data:image/png;base64,AA=="}');
  });
});
