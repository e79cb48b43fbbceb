import { cleanup, render, screen } from "@testing-library/react";
import { Component, type ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";

class Boundary extends Component<{ children: ReactNode }, { error: unknown }> {
  state = { error: null as unknown };
  static getDerivedStateFromError(error: unknown) {
    return { error };
  }
  render() {
    return this.state.error ? <p>failed: {String(this.state.error)}</p> : this.props.children;
  }
}

async function renderPage() {
  const { DashboardPage } = await import("./pages");
  render(
    <Boundary>
      <DashboardPage />
    </Boundary>,
  );
}

afterEach(() => {
  cleanup();
  vi.doUnmock("./DashboardPage");
  vi.resetModules();
});

describe("the dashboard page loaded on first visit", () => {
  it("shows a loading line, then the page", async () => {
    vi.doMock("./DashboardPage", () => ({ DashboardPage: () => <h1>the dashboard</h1> }));
    await renderPage();
    expect(screen.getByText("Loading…")).toBeTruthy();
    expect(await screen.findByText("the dashboard")).toBeTruthy();
  });

  it("hands a failed load to the error view instead of loading for ever", async () => {
    // React reports the error it hands to the boundary.
    const quiet = vi.spyOn(console, "error").mockImplementation(() => {});
    vi.doMock("./DashboardPage", () => {
      throw new Error("chunk missing");
    });
    await renderPage();
    expect(await screen.findByText(/^failed: /)).toBeTruthy();
    expect(screen.queryByText("Loading…")).toBeNull();
    quiet.mockRestore();
  });
});
