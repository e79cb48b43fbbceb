// Display timing of the test screen: 600 frames of the engine's fixation phase at full screen,
// measured inside the real page, for each renderer setting.
// Usage (under X with a window manager): node display.mjs
import { CaseWorld, waitFor } from "../../tests/e2e/lib/harness.mjs";
import { RENDERERS, describe, machineLine, ms, protocol, quantile } from "./lib.mjs";
import { beginTest, program, seedTestData } from "./program.mjs";

const WARMUP_FRAMES = 60;
const FRAMES = 600;


// One long fixation: the test never reaches its stimulus while the frames are counted.
const definition = {
  ...protocol,
  name: "Timing check: fixation",
  timing: { ...protocol.timing, fixationMinMs: 60000, fixationMaxMs: 60000 },
  trials: { ...protocol.trials, count: 1 },
};

async function fixationFrames(env) {
  const world = new CaseWorld();
  Object.assign(world.env, env);
  try {
    const session = await world.launch(program);
    await seedTestData(session, definition);
    await beginTest(session, "Check", definition.name);
    const size = await session.execute("return `${innerWidth}x${innerHeight} (canvas ${document.querySelector('.test-canvas').width}x${document.querySelector('.test-canvas').height})`;");
    const frames = await waitFor("600 frames of fixation", async () => {
      const f = await session.execute("return window.__frames.frames.length > arguments[0] ? window.__frames.frames : null;", [WARMUP_FRAMES + FRAMES]);
      return f;
    }, 60000, 500);
    return { size, frames: frames.slice(0, WARMUP_FRAMES + FRAMES) };
  } finally {
    await world.dispose();
  }
}

/** The frame monitor's rule: the warm-up's median interval is locked; later intervals over 1.5x it are drops. */
export function displayFigures(frames) {
  const ts = frames.map((f) => f[0]);
  const warmup = ts.slice(1, WARMUP_FRAMES).map((t, i) => t - ts[i]);
  const sorted = [...warmup].sort((a, b) => a - b);
  const locked = sorted[Math.floor(sorted.length / 2)];
  const intervals = ts.slice(WARMUP_FRAMES).map((t, i) => t - ts[WARMUP_FRAMES + i - 1]);
  const work = frames.slice(WARMUP_FRAMES).map((f) => f[1]);
  return { locked, dropped: intervals.filter((d) => d > 1.5 * locked).length, intervals: describe(intervals), work: describe(work), workP50: quantile(work, 0.5), workP99: quantile(work, 0.99) };
}

export async function printDisplay(modes = RENDERERS) {
  console.log(`display: ${FRAMES} frames of the fixation phase after the ${WARMUP_FRAMES}-frame warm-up, inside the page`);
  for (const mode of modes) {
    const { size, frames } = await fixationFrames(mode.env);
    const f = displayFigures(frames);
    console.log(`  ${mode.label} (${size}): ${f.dropped} dropped (locked period ${ms(f.locked)}); interval mean ${ms(f.intervals.mean)}, SD ${ms(f.intervals.sd)}, p99 ${ms(f.intervals.p99)}, max ${ms(f.intervals.max)}`);
    console.log(`    engine work per frame: p50 ${ms(f.workP50)}, p99 ${ms(f.workP99)}, mean ${ms(f.work.mean)} (the page clock counts whole milliseconds; the mean of many frames is finer)`);
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  console.log(machineLine());
  await printDisplay();
}
