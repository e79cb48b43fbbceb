import { describe, expect, it } from "vitest";
import { FrameMonitor } from "./frameMonitor";

function feed(monitor: FrameMonitor, intervals: number[], start = 0): boolean[] {
  let ts = start;
  monitor.recordFrame(ts);
  return intervals.map((interval) => monitor.recordFrame((ts += interval)));
}

describe("FrameMonitor", () => {
  it("flags no frame while fewer than 10 intervals are held", () => {
    const monitor = new FrameMonitor();
    expect(feed(monitor, [...Array(8).fill(16), 100])).toEqual(Array(9).fill(false));
    expect(monitor.medianPeriod()).toBeNull();
    expect(monitor.recordFrame(10000)).toBe(true);
  });

  it("takes the upper middle of an even count as the median", () => {
    const monitor = new FrameMonitor();
    feed(monitor, [10, 11, 12, 13, 14, 15, 16, 17, 18, 19]);
    expect(monitor.medianPeriod()).toBe(15);
    monitor.recordFrame(1000);
    expect(monitor.medianPeriod()).toBe(15);
  });

  it("flags an interval above 1.5 × the locked period, not one equal to it", () => {
    const monitor = new FrameMonitor();
    feed(monitor, Array(20).fill(20));
    monitor.lockPeriod();
    expect(monitor.lockedPeriod()).toBe(20);
    expect(feed(monitor, [30, 30.5, 20], 5000)).toEqual([false, true, false]);
  });

  it("keeps the latest 600 intervals", () => {
    const monitor = new FrameMonitor();
    feed(monitor, [...Array(400).fill(50), ...Array(600).fill(10)]);
    expect(monitor.medianPeriod()).toBe(10);
  });

  it("yields no interval for the frame after a reset", () => {
    const monitor = new FrameMonitor();
    feed(monitor, Array(10).fill(20));
    monitor.resetLastFrame();
    expect(monitor.recordFrame(999999)).toBe(false);
    expect(monitor.recordFrame(999999 + 20)).toBe(false);
    expect(monitor.medianPeriod()).toBe(20);
  });
});
