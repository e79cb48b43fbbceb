import { describe, expect, it } from "vitest";
import { Update } from "../../lib/bridge";
import { bannerReducer, idleBanner, installingText, type BannerAction, type BannerState } from "./bannerState";

const update = new Update({
  rid: 1,
  available: true,
  currentVersion: "0.1.0",
  version: "0.2.0",
  date: null,
  body: null,
  rawJson: {},
});

const offered: BannerState = { kind: "offered", update };
const installing: BannerState = { kind: "installing", progress: null };
const installed: BannerState = { kind: "installed" };
const failed: BannerState = { kind: "failed", error: "no" };

describe("the banner's steps", () => {
  const cases: [string, BannerState, BannerAction, BannerState][] = [
    ["a found update is offered", idleBanner, { type: "checked", update }, offered],
    ["no update leaves it hidden", idleBanner, { type: "checked", update: null }, idleBanner],
    ["install starts from the offer", offered, { type: "install" }, installing],
    ["a second install while installing changes nothing", installing, { type: "install" }, installing],
    ["progress shows while installing", installing, { type: "progress", progress: { received: 5, total: 10 } },
      { kind: "installing", progress: { received: 5, total: 10 } }],
    ["progress after the end is ignored", installed, { type: "progress", progress: { received: 5, total: 10 } }, installed],
    ["the install's success", installing, { type: "installed" }, installed],
    ["the install's failure", installing, { type: "failed", error: "bad signature" }, { kind: "failed", error: "bad signature" }],
    ["later hides the offer", offered, { type: "dismiss" }, idleBanner],
    ["later hides the restart", installed, { type: "dismiss" }, idleBanner],
    ["dismiss hides the failure", failed, { type: "dismiss" }, idleBanner],
    ["nothing hides a running install", installing, { type: "dismiss" }, installing],
    ["a late failure leaves the offer standing", offered, { type: "failed", error: "late" }, offered],
    ["a late failure leaves the restart standing", installed, { type: "failed", error: "late" }, installed],
    ["a late check cannot bring back a dismissed banner's offer over a running install", installing,
      { type: "checked", update }, installing],
  ];
  it.each(cases)("%s", (_, from, action, to) => {
    expect(bannerReducer(from, action)).toEqual(to);
  });
});

describe("the installing text", () => {
  it.each([
    [null, "Preparing the update…"],
    [{ received: 0, total: 2_000_000 }, "Downloading the update… 0%"],
    [{ received: 1_999_999, total: 2_000_000 }, "Downloading the update… 99%"],
    [{ received: 2_000_000, total: 2_000_000 }, "Installing the update…"],
    [{ received: 420_000, total: null }, "Downloading the update… 420 KB"],
    [{ received: 12_600_000, total: null }, "Downloading the update… 13 MB"],
  ])("%j reads %s", (progress, text) => {
    expect(installingText(progress)).toBe(text);
  });
});
