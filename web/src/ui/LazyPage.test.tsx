import { afterEach, describe, expect, it, vi } from "vitest";
import { cleanup, render, screen } from "@testing-library/react";
import { lazyPage } from "./LazyPage";

afterEach(cleanup);

const Content = () => <h1>Dashboard</h1>;

describe("lazyPage", () => {
  it("shows the page at once, without its fallback, once preloaded; the code loads once", async () => {
    const load = vi.fn(async () => Content);
    const Page = lazyPage(load, "Loading…");
    await Page.preload();
    await Page.preload();
    render(<Page />);
    expect(screen.getByRole("heading", { name: "Dashboard" })).toBeTruthy();
    expect(screen.queryByText("Loading…")).toBeNull();
    expect(load).toHaveBeenCalledTimes(1);
  });

  it("shows the fallback and then the page when rendered before its code is in", async () => {
    const Page = lazyPage(async () => Content, "Loading…");
    render(<Page />);
    expect(screen.getByText("Loading…")).toBeTruthy();
    expect(await screen.findByRole("heading", { name: "Dashboard" })).toBeTruthy();
  });

  it("tries the load again after a failed one", async () => {
    const load = vi.fn<() => Promise<typeof Content>>().mockRejectedValueOnce(new Error("offline")).mockResolvedValue(Content);
    const Page = lazyPage(load, "Loading…");
    await expect(Page.preload()).rejects.toThrow("offline");
    await Page.preload();
    render(<Page />);
    expect(screen.getByRole("heading", { name: "Dashboard" })).toBeTruthy();
  });
});
