// The real window under load, driven through WebKitWebDriver (run under a display with a window
// manager: bench/run.sh uses tests/gtk/with_display.sh):
// - the bridge: 1,000 command calls in flight from the page at once, each checked against its own
//   reply, with p50/p99 round trips beside one call at a time;
// - painting while a long command runs: a backup and a restore of the full-size data file while
//   the page animates, and the longest gap between painted frames.
// Usage: node bench/window_bench.mjs [build folder]
import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import { cpus, totalmem } from "node:os";
import { join, resolve } from "node:path";
import { ROOT, inWorld } from "../tests/e2e/lib/harness.mjs";

const build = resolve(ROOT, process.argv[2] ?? "build");
const PROGRAM = join(build, "corvanta");
const SCALE_BENCH = join(build, "scale_bench");

const IN_FLIGHT = 1000;
const ONE_AT_A_TIME = 200;
const PATIENTS = 50;

function quantile(sorted, q) {
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

function ms(value) {
  return `${value.toFixed(1)} ms`;
}

function printMachine() {
  const model = cpus()[0]?.model ?? "unknown processor";
  console.log(`machine: ${cpus().length} cores (${model}), ${(totalmem() / 2 ** 30).toFixed(1)} GiB memory`);
}

// Fires every call at once (or one after the other) from the page and gives each call's round
// trip and whether its answer was its own: the patient it asked for, or the error naming the id.
const LOAD_SCRIPT = `
  const [ids, count, together, done] = arguments;
  const ipc = window.__CORVANTA_IPC__;
  const call = (i) => {
    const id = i % 10 === 9 ? "missing-" + i : ids[i % ids.length];
    const start = performance.now();
    return ipc.invoke("get_patient", { id }).then(
      (patient) => ({ ms: performance.now() - start, own: patient.id === id }),
      (error) => ({ ms: performance.now() - start, own: !id.startsWith("missing-") ? false : String(error) === "patient " + id }));
  };
  (async () => {
    const started = performance.now();
    let results = [];
    if (together) {
      results = await Promise.all(Array.from({ length: count }, (_, i) => call(i)));
    } else {
      for (let i = 0; i < count; i++) results.push(await call(i));
    }
    done({ wallMs: performance.now() - started, results });
  })();`;

async function bridgeLoad(world) {
  const session = await world.launch(PROGRAM);
  const ids = [];
  for (let i = 0; i < PATIENTS; i++) {
    const created = await session.invoke("create_patient", { input: { first_name: `Load${i}`, last_name: "Bench" } });
    if (!created.ok) throw new Error(`create_patient: ${created.error}`);
    ids.push(created.value.id);
  }
  const report = (label, { wallMs, results }) => {
    const foreign = results.filter((r) => r.own !== true).length;
    const sorted = results.map((r) => r.ms).sort((a, b) => a - b);
    // The page's clock counts whole milliseconds here, so the mean comes from the total.
    console.log(`  ${label.padEnd(36)} p50 ${ms(quantile(sorted, 0.5))}, p99 ${ms(quantile(sorted, 0.99))}, ` +
      `max ${ms(sorted[sorted.length - 1])}; all answered in ${ms(wallMs)} (${(wallMs / results.length).toFixed(2)} ms a call); ` +
      `${results.length - foreign}/${results.length} own replies${foreign ? "  WRONG REPLIES" : ""}`);
    return foreign;
  };
  console.log("bridge round trips (get_patient; one call in ten asks for a missing id):");
  let foreign = report(`${ONE_AT_A_TIME} calls one at a time`, await session.executeAsync(LOAD_SCRIPT, [ids, ONE_AT_A_TIME, false]));
  foreign += report(`${IN_FLIGHT} calls in flight at once`, await session.executeAsync(LOAD_SCRIPT, [ids, IN_FLIGHT, true]));
  return foreign === 0;
}

// Animates a box every frame; once sixty frames in a row came at the display's pace (the page has
// settled after its start), runs one command, keeps animating half a second after its answer,
// and gives the frame times, the command's start and end, and when the page settled.
const ANIMATE_SCRIPT = `
  const [cmd, args, done] = arguments;
  const box = document.createElement("div");
  box.style.cssText = "position:fixed;left:0;top:0;width:40px;height:40px;background:#3b82f6;z-index:99";
  document.body.appendChild(box);
  const began = performance.now();
  const frames = [];
  let steady = 0;
  let start = null;
  let running = true;
  const run = () => {
    start = performance.now();
    const finish = (outcome) => {
      const end = performance.now();
      setTimeout(() => { running = false; box.remove(); done({ frames, start, end, outcome, settledMs: start - began }); }, 500);
    };
    window.__CORVANTA_IPC__.invoke(cmd, args).then(() => finish("ok"), (e) => finish(String(e)));
  };
  const tick = (t) => {
    if (frames.length > 0) steady = t - frames[frames.length - 1] < 25 ? steady + 1 : 0;
    frames.push(t);
    box.style.transform = "translateX(" + (frames.length % 600) + "px)";
    if (start === null && (steady >= 60 || t - began > 10000)) run();
    if (running) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);`;

function frameFigures({ frames, start, end }) {
  const intervals = [];
  let longestDuring = 0;
  for (let i = 1; i < frames.length; i++) {
    const gap = frames[i] - frames[i - 1];
    if (frames[i - 1] < start) intervals.push(gap);
    // Any gap that overlaps the command's run.
    if (frames[i] >= start && frames[i - 1] <= end) longestDuring = Math.max(longestDuring, gap);
  }
  // No frame at all during the command: the gap is the whole wait.
  const before = frames.filter((t) => t < start).at(-1) ?? start;
  const after = frames.find((t) => t > end) ?? end;
  if (!frames.some((t) => t >= start && t <= end)) longestDuring = Math.max(longestDuring, after - before);
  // The settled stretch just before the command.
  const settled = intervals.slice(-60).sort((a, b) => a - b);
  return { commandMs: end - start, longestDuring, medianBefore: quantile(settled, 0.5) };
}

async function paintingDuringLongCommands(world) {
  mkdirSync(world.appDataDir, { recursive: true });
  execFileSync(SCALE_BENCH, ["--write-file", world.appDataDir]);
  const session = await world.launch(PROGRAM);
  await session.setTimeouts({ script: 120000 });
  const backup = join(world.root, "clinic-backup.db");
  console.log("painting while a long command runs (data file of 200 patients, 4,000 sessions, 200,000 trials):");
  let ok = true;
  for (const [label, cmd, args] of [
    ["backup_database", "backup_database", { dest: backup }],
    ["restore_database", "restore_database", { src: backup }],
  ]) {
    const run = await session.executeAsync(ANIMATE_SCRIPT, [cmd, args]);
    if (run.outcome !== "ok") throw new Error(`${cmd}: ${run.outcome}`);
    const f = frameFigures(run);
    const stalled = f.longestDuring > 4 * f.medianBefore;
    ok &&= !stalled;
    console.log(`  ${label.padEnd(18)} page settled after ${ms(run.settledMs)}; command ${ms(f.commandMs)}; ` +
      `frame interval before ${ms(f.medianBefore)}, ` +
      `longest gap while it ran ${ms(f.longestDuring)}${stalled ? "  WINDOW STOPPED PAINTING" : ""}`);
  }
  return ok;
}

printMachine();
let ok = true;
for (const part of [bridgeLoad, paintingDuringLongCommands]) ok = (await inWorld(part)) && ok;
process.exit(ok ? 0 : 1);
