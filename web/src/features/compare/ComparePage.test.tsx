import { QueryClientProvider } from "@tanstack/react-query";
import { createMemoryHistory, createRootRoute, createRoute, createRouter, RouterProvider } from "@tanstack/react-router";
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, expect, it } from "vitest";
import { createQueryClient } from "../../api";
import type { SessionWithTrials } from "../../lib/records";
import { installFakeBridge, refuse, type FakeBridge } from "../../testing/fakeBridge";
import { patient, session, trial } from "../../testing/fixtures";
import { ComparePage } from "./ComparePage";

let bridge: FakeBridge;
afterEach(() => {
  cleanup();
  bridge.uninstall();
});

const centre = { xDeg: 0, yDeg: 0, eccentricityDeg: 0, side: "centre" };
const pair: SessionWithTrials[] = [
  { ...session({ id: "pre", test_type: "central_rt", started_at: "2026-02-01T09:00:00+00:00" }), trials: [trial({ rt_ms: 363.6, stim: centre })] },
  {
    ...session({ id: "post", test_type: "central_rt", session_label: "post" }),
    trials: [trial({ rt_ms: 286.4, stim: centre })],
  },
];

function renderCompare() {
  bridge = installFakeBridge({
    get_session_with_trials: ({ id }) => pair.find((s) => s.id === id) ?? refuse(`session ${id}`),
    get_patient: () => patient(),
  });
  const root = createRootRoute();
  const router = createRouter({
    routeTree: root.addChildren([createRoute({ getParentRoute: () => root, path: "/compare/$preId/$postId", component: ComparePage })]),
    history: createMemoryHistory({ initialEntries: ["/compare/pre/post"] }),
  });
  render(
    <QueryClientProvider client={createQueryClient()}>
      <RouterProvider router={router} />
    </QueryClientProvider>,
  );
}

it("labels the arrow as the improvement and gives each row the change of the figures it shows", async () => {
  renderCompare();
  await screen.findByText("Statistics");
  const card = document.querySelector(".compare-improvement")!;
  expect(card.querySelector(".compare-improvement__label")?.textContent).toBe("Improvement in mean reaction time since pre");
  expect(card.querySelector(".compare-change--gain")?.textContent).toBe("▲ 21.2%");
  const mean = document.querySelector(".compare-table tbody tr")!;
  expect(mean.textContent).toBe("Mean RT364 ms286 ms-78 ms");
  expect(mean.querySelector("td:last-child")?.className).toContain("compare-change--gain");
});
