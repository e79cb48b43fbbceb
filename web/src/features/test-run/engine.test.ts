import { describe, expect, it } from "vitest";
import { calibration, drive, entry, LEFT_10, showsStimulus, testDefinition } from "../../testing/engineHarness";
import { classifyResponse, createTestEngine, framesForDuration } from "./engine";

const ONSET = 1300; // warm-up ends at 1180; fixation starts at 1200 and lasts 100 ms

/** Warms up and runs the first trial's fixation up to its onset frame. */
function toOnset(h: ReturnType<typeof drive>) {
  h.warmUp();
  h.frames(6);
  expect(h.t).toBe(ONSET);
}

describe("warm-up", () => {
  it("shows only background and mark for 60 frames, then locks the period and starts fixation", () => {
    const h = drive(testDefinition(), [entry(0)]);
    h.engine.start();
    const drawn = [h.frame(0), ...h.frames(58)];
    expect(drawn.some(showsStimulus)).toBe(false);
    expect(drawn.every((ops) => ops[0].op === "fillRect" && ops[0].fillStyle === "#000000")).toBe(true);
    expect(h.progress).toEqual([]);
    h.frames(1);
    expect(h.progress).toEqual([[0, 1, "fixation"]]);
  });

  it("consumes only Escape and ignores a stall", () => {
    const h = drive(testDefinition(), [entry(0)]);
    h.engine.start();
    h.frame(0);
    h.frames(10);
    expect(h.key("Space")).toBe(false);
    h.frame(h.t + 5000);
    expect(h.progress).toEqual([]);
    h.frames(48);
    expect(h.progress).toEqual([[0, 1, "fixation"]]);
  });
});

describe("a trial", () => {
  it("shows the stimulus on a whole number of frames and takes the press's timestamp", () => {
    const h = drive(testDefinition(), [entry(0)]);
    h.warmUp();
    const fixation = h.frames(5);
    expect(fixation.some(showsStimulus)).toBe(false);
    expect(showsStimulus(h.frame(ONSET))).toBe(true);
    const after = h.frames(12);
    // 200 ms at a 20 ms period: the onset frame and the 9 after it.
    expect(after.map(showsStimulus)).toEqual([...Array(9).fill(true), false, false, false]);
    expect(h.key("Space", ONSET + 300.5, ONSET + 302)).toBe(true);
    expect(h.completed).toEqual([
      { planned: entry(0), onsetTs: ONSET, responseKey: "Space", rtMs: 300.5, outcome: "hit", frameDrops: 0, prematurePresses: 0 },
    ]);
  });

  it.each([
    ["an event stamped ahead of the page's clock", ONSET + 315, ONSET + 301, 301],
    ["an event stamped before its handler runs", ONSET + 300, ONSET + 301, 300],
  ])("takes the earlier time for %s", (_, timeStamp, now, rt) => {
    const h = drive(testDefinition(), [entry(0)]);
    toOnset(h);
    h.key("Space", timeStamp, now);
    expect(h.completed[0].rtMs).toBe(rt);
  });

  it("accepts a press while the stimulus is still visible", () => {
    const h = drive(testDefinition(), [entry(0)]);
    toOnset(h);
    h.frames(8);
    expect(h.key("Space", h.t + 3)).toBe(true);
    expect(h.completed[0]).toMatchObject({ outcome: "hit", rtMs: 163 });
  });

  it("shows a stimulus shorter than the period on one frame", () => {
    const h = drive(testDefinition({ stimulus: { durationMs: 5 } }), [entry(0)]);
    toOnset(h);
    expect(h.frames(2).map(showsStimulus)).toEqual([false, false]);
  });

  it.each([
    ["a stimulus trial", false, "miss"],
    ["a catch trial", true, "correct"],
  ] as const)("times out %s at onset plus the response window", (_, isCatch, outcome) => {
    const h = drive(testDefinition(), [entry(0, { isCatch }), entry(1)]);
    toOnset(h);
    h.frames(49);
    expect(h.completed).toEqual([]);
    h.frames(1);
    expect(h.t).toBe(ONSET + 1000);
    expect(h.completed[0]).toMatchObject({ onsetTs: ONSET, responseKey: null, rtMs: null, outcome });
    expect(h.progress.at(-1)).toEqual([1, 2, "iti"]);
  });

  it("times out while a long stimulus is still shown", () => {
    const h = drive(testDefinition({ stimulus: { durationMs: 1500 } }), [entry(0)]);
    toOnset(h);
    const shown = h.frames(50);
    expect(shown.every(showsStimulus)).toBe(true);
    expect(h.completed[0].outcome).toBe("miss");
    expect(h.progress.some(([, , state]) => state === "response")).toBe(false);
  });

  it("draws nothing on a catch trial's onset but starts its response window there", () => {
    const h = drive(testDefinition(), [entry(0, { isCatch: true })]);
    h.warmUp();
    h.frames(5);
    expect(showsStimulus(h.frame(ONSET))).toBe(false);
    h.key("Space", ONSET + 90);
    // A press on a blank trial is a false alarm, however fast.
    expect(h.completed[0]).toMatchObject({ outcome: "false_alarm", rtMs: 90, responseKey: "Space" });
  });

  it("calls a press faster than the threshold an anticipation", () => {
    const h = drive(testDefinition(), [entry(0)]);
    toOnset(h);
    h.key("Space", ONSET + 149.9);
    expect(h.completed[0].outcome).toBe("anticipation");
  });
});

describe("keys", () => {
  it("restarts fixation on the first three premature presses and only counts the fourth", () => {
    const h = drive(testDefinition(), [entry(0), entry(1)]);
    h.warmUp();
    h.frames(4); // fixation started at 1200, now 1260
    for (let press = 0; press < 3; press++) {
      expect(h.key("Space")).toBe(true);
      h.frames(1); // the phase starts again on this frame
      const start = h.t;
      h.frames(4);
      expect(h.t - start).toBe(80);
      expect(h.progress.some(([, , state]) => state === "stimulus")).toBe(false);
    }
    expect(h.key("Space")).toBe(true);
    h.frames(1);
    expect(h.progress.at(-1)?.[2]).toBe("stimulus");
    h.key("Space", h.t + 200);
    expect(h.completed[0].prematurePresses).toBe(4);
    h.frames(3); // iti of 50 ms
    h.frames(6);
    h.key("Space", h.t + 200);
    expect(h.completed[1].prematurePresses).toBe(0);
  });

  it("consumes listed keys between trials without effect and never consumes other keys", () => {
    const h = drive(testDefinition(), [entry(0), entry(1)]);
    toOnset(h);
    expect(h.key("KeyA")).toBe(false);
    expect(h.key("Enter", h.t + 200)).toBe(false);
    expect(h.key("Space", h.t + 200, h.t + 200, true)).toBe(false);
    expect(h.completed).toEqual([]);
    h.key("Space", h.t + 200);
    expect(h.progress.at(-1)).toEqual([1, 2, "iti"]);
    expect(h.key("Space")).toBe(true);
    expect(h.key("KeyA")).toBe(false);
    expect(h.completed).toHaveLength(1);
    h.frames(3);
    h.frames(1);
    expect(h.completed).toHaveLength(1);
  });
});

describe("classifyResponse", () => {
  const choice = testDefinition({ response: { keys: ["ArrowLeft", "ArrowRight"], rule: "choice" } });
  const left = entry(0);
  const right = entry(0, { stim: { ...LEFT_10, xDeg: 10, side: "right" } });

  it.each([
    [left, "ArrowRight", 300, "wrong_key"],
    [left, "ArrowLeft", 300, "correct"],
    [right, "ArrowRight", 300, "correct"],
    [left, "ArrowLeft", 120, "anticipation"],
    [left, "ArrowRight", 120, "anticipation"],
    [left, "ArrowLeft", 150, "correct"],
  ] as const)("classifies a choice press (%#)", (planned, code, rt, outcome) => {
    expect(classifyResponse(choice, planned, code, rt)).toBe(outcome);
  });

  it("calls any listed key a hit in an any-key test", () => {
    expect(classifyResponse(testDefinition(), left, "Space", 150)).toBe("hit");
  });
});

describe("pause and resume", () => {
  it("pauses on Escape, draws nothing while paused, and reruns the trial from fixation", () => {
    const h = drive(testDefinition(), [entry(0)]);
    toOnset(h);
    h.frames(2);
    expect(h.key("Escape")).toBe(true);
    expect(h.progress.at(-1)).toEqual([0, 1, "paused"]);
    expect(h.key("Escape")).toBe(true);
    expect(h.key("Space")).toBe(false);
    expect(h.frames(200).every((ops) => ops.length === 0)).toBe(true);
    h.engine.resume();
    expect(h.progress.at(-1)).toEqual([0, 1, "fixation"]);
    const restart = h.t + 20;
    h.frames(6);
    expect(h.progress.at(-1)?.[2]).toBe("stimulus");
    h.key("Space", h.t + 250);
    expect(h.completed[0]).toMatchObject({ onsetTs: restart + 100, rtMs: 250, frameDrops: 0 });
  });

  it("reruns the whole warm-up after a pause during it", () => {
    const h = drive(testDefinition(), [entry(0)]);
    h.engine.start();
    h.frame(0);
    h.frames(30);
    h.key("Escape");
    h.frames(3);
    h.engine.resume();
    expect(h.progress.at(-1)).toEqual([0, 1, "warmup"]);
    h.frames(59);
    expect(h.progress.at(-1)?.[2]).toBe("warmup");
    h.frames(1);
    expect(h.progress.at(-1)?.[2]).toBe("fixation");
  });

  it.each([
    [2000, false],
    [2000.1, true],
  ])("pauses on a frame gap above 2000 ms (gap %s)", (gap, pauses) => {
    const h = drive(testDefinition(), [entry(0)]);
    h.warmUp();
    h.frame(h.t + gap);
    expect(h.progress.at(-1)?.[2] === "paused").toBe(pauses);
  });

  it("does not record the interrupted trial and keeps its premature presses", () => {
    const h = drive(testDefinition(), [entry(0)]);
    h.warmUp();
    h.frames(2);
    h.key("Space");
    h.frames(2);
    h.frame(h.t + 3000);
    expect(h.progress.at(-1)?.[2]).toBe("paused");
    expect(h.completed).toEqual([]);
    h.engine.resume();
    h.frames(6);
    h.key("Space", h.t + 200);
    expect(h.completed[0].prematurePresses).toBe(1);
  });

  it("never revives a finished engine", () => {
    const h = drive(testDefinition(), [entry(0)]);
    toOnset(h);
    h.engine.abort();
    h.engine.pause();
    h.engine.resume();
    expect(h.engine.isFinished()).toBe(true);
    expect(h.key("Escape")).toBe(true);
    expect(h.key("Space")).toBe(false);
  });
});

describe("late keys", () => {
  // Keys that wait out a display freeze run before the frame that would find the freeze.
  it("treats a key handled after a frame gap above 2000 ms as the stall", () => {
    const h = drive(testDefinition(), [entry(0)]);
    toOnset(h);
    h.frames(2);
    expect(h.key("Space", ONSET + 500, h.t + 2500)).toBe(true);
    expect(h.completed).toEqual([]);
    expect(h.progress.at(-1)).toEqual([0, 1, "paused"]);
    expect(h.frames(5).every((ops) => ops.length === 0)).toBe(true);
    h.engine.resume();
    h.frames(6);
    expect(h.progress.at(-1)?.[2]).toBe("stimulus");
    h.key("Space", h.t + 300);
    expect(h.completed).toMatchObject([{ outcome: "hit", rtMs: 300 }]);
  });

  it.each([
    ["stamped at the end of the response window", ONSET + 1000, ONSET + 1001],
    ["pressed late in a freeze shorter than a stall", ONSET + 1128, ONSET + 1500],
  ])("lets a press %s have no effect, so the trial times out", (_, timeStamp, now) => {
    const h = drive(testDefinition(), [entry(0), entry(1)]);
    toOnset(h);
    h.frames(1);
    expect(h.key("Space", timeStamp, now)).toBe(true);
    expect(h.completed).toEqual([]);
    h.frame(Math.max(now, ONSET + 1000) + 1);
    expect(h.completed).toMatchObject([{ outcome: "miss", rtMs: null, responseKey: null }]);
  });

  it("still takes a press made in time whose handler ran after a short freeze", () => {
    const h = drive(testDefinition(), [entry(0)]);
    toOnset(h);
    h.frames(1);
    h.key("Space", ONSET + 500, ONSET + 1500);
    expect(h.completed).toMatchObject([{ outcome: "hit", rtMs: 500 }]);
  });
});

describe("end and abort", () => {
  it("reports the plan length as done right after onFinished and requests no further frame", () => {
    const h = drive(testDefinition(), [entry(0)]);
    toOnset(h);
    h.key("Space", h.t + 200);
    expect(h.events.slice(-2)).toEqual(["finished", "progress:finished"]);
    expect(h.progress.at(-1)).toEqual([1, 1, "finished"]);
    expect(h.finished).toEqual([h.completed]);
    expect(h.hasPendingFrame()).toBe(false);
    expect(h.engine.isFinished()).toBe(true);
  });

  it("returns the results so far, practice included, without calling onFinished", () => {
    const plan = [entry(0, { isPractice: true }), entry(1, { isPractice: true }), entry(2), entry(3)];
    const early = drive(testDefinition(), plan);
    toOnset(early);
    expect(early.engine.abort()).toEqual([]);

    const h = drive(testDefinition(), plan);
    toOnset(h);
    for (let trial = 0; trial < 3; trial++) {
      h.key("Space", h.t + 200);
      h.frames(9); // iti 50 ms, then fixation 100 ms up to the onset
    }
    const progressBefore = h.progress.length;
    const results = h.engine.abort();
    expect(results.map((r) => r.planned.index)).toEqual([0, 1, 2]);
    expect(h.finished).toEqual([]);
    expect(h.progress).toHaveLength(progressBefore);
    expect(h.hasPendingFrame()).toBe(false);
  });

  it("starts no frames once stopped", () => {
    const h = drive(testDefinition(), [entry(0)]);
    h.engine.start();
    h.engine.stop();
    expect(h.hasPendingFrame()).toBe(false);
  });
});

describe("frame drops", () => {
  it("counts late frames during stimulus and response, the onset frame included", () => {
    const h = drive(testDefinition(), [entry(0)]);
    h.warmUp();
    h.frames(4);
    h.frame(h.t + 40); // onset frame, late: 40 > 1.5 × 20
    h.frame(h.t + 30); // exactly 1.5 × the locked period: not a drop
    h.frame(h.t + 31);
    h.key("Space", h.t + 100);
    expect(h.completed[0].frameDrops).toBe(2);
  });

  it("starts every trial with no drops", () => {
    const h = drive(testDefinition(), [entry(0), entry(1)]);
    h.warmUp();
    h.frames(4);
    h.frame(h.t + 40); // trial 0's onset frame, late
    h.key("Space", h.t + 100);
    h.frames(12); // pause, fixation and onset of trial 1, all on time
    h.key("Space", h.t + 100);
    expect(h.completed.map((r) => r.frameDrops)).toEqual([1, 0]);
  });

  it("ignores late frames during fixation", () => {
    const h = drive(testDefinition(), [entry(0)]);
    h.warmUp();
    h.frame(h.t + 45);
    h.frames(5);
    h.key("Space", h.t + 200);
    expect(h.completed[0]).toMatchObject({ onsetTs: h.t, frameDrops: 0 });
  });
});

describe("construction", () => {
  it("refuses a canvas without a 2D context", () => {
    const canvas = { width: 10, height: 10, getContext: () => null };
    const callbacks = { onTrialComplete() {}, onProgress() {}, onFinished() {} };
    expect(() => createTestEngine(canvas, testDefinition(), [entry(0)], calibration, callbacks)).toThrow(/2D/);
  });
});

describe("framesForDuration", () => {
  it.each([
    [200, 20, 10],
    [5, 20, 1],
    [200, 16.67, 12],
    [0.1, 16.67, 1],
    [100, 16.67, 6],
  ])("turns %s ms at a %s ms period into %s frames", (duration, period, frames) => {
    expect(framesForDuration(duration, period)).toBe(frames);
  });
});
