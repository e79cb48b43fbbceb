// Start-up of the whole program: from process start to the interactive dashboard with stored data
// (warm, median of 10 starts), and from the Begin Test click to the first full-screen test frame.
// Usage (under X with a window manager): node startup.mjs
import { readFileSync, writeFileSync, chmodSync } from "node:fs";
import { join } from "node:path";
import { CaseWorld, PROGRAM, sleep, waitFor } from "../../tests/e2e/lib/harness.mjs";
import { newSession } from "../../tests/e2e/lib/webdriver.mjs";
import { describe, machineLine, ms, protocol } from "../timing/lib.mjs";
import { DASHBOARD_READY, beginTest, program, seedHistory, seedTestData } from "../timing/program.mjs";

const STARTS = 10;
const HISTORY = 20;

let port = 9900 + Math.floor(Math.random() * 50);

/**
 * One start through a wrapper that writes the system clock just before it becomes the program,
 * then polls the page until the dashboard shows its rows; answers ms from exec to that moment.
 */
async function timedStart(world, wrapper, stamp) {
  world.spawn("WebKitWebDriver", [`--port=${++port}`]);
  const base = `http://127.0.0.1:${port}`;
  await waitFor("WebKitWebDriver", () => fetch(`${base}/status`).then((r) => r.ok, () => false), 10000, 10);
  const session = await newSession(base, { "webkitgtk:browserOptions": { binary: wrapper, args: ["--automation"] } });
  world.sessions.push(session);
  const shown = await waitFor("the dashboard with its data", () =>
    session.execute(`const el = ${DASHBOARD_READY}; return el ? [Date.now(), performance.timeOrigin, el.className] : null;`).catch(() => null), 20000, 5);
  const started = Number(readFileSync(stamp, "utf8")) / 1e6;
  await session.close();
  world.sessions.pop();
  await sleep(500);
  for (const child of world.processes.splice(0)) if (child.exitCode === null) child.kill("SIGKILL");
  return { total: shown[0] - started, native: shown[1] - started, standIn: shown[2].includes("placeholder") };
}

async function dashboardStarts() {
  const world = new CaseWorld();
  try {
    const session = await world.launch(program);
    const { patient } = await seedTestData(session, protocol);
    await seedHistory(session, patient, HISTORY);
    await session.close();
    world.sessions.pop();
    await sleep(500);
    for (const child of world.processes.splice(0)) if (child.exitCode === null) child.kill("SIGKILL");

    const stamp = join(world.root, "started");
    const wrapper = join(world.root, "corvanta-timed");
    writeFileSync(wrapper, `#!/bin/sh\ndate +%s%N > '${stamp}'\nexec '${program ?? PROGRAM}' "$@"\n`);
    chmodSync(wrapper, 0o755);
    await timedStart(world, wrapper, stamp); // warms the disk cache and WebKit's own caches
    const starts = [];
    for (let i = 0; i < STARTS; i++) starts.push(await timedStart(world, wrapper, stamp));
    return starts;
  } finally {
    await world.dispose();
  }
}

/** Begin Test click to the first frame the test screen paints at full screen. */
async function firstTestFrame() {
  const world = new CaseWorld();
  try {
    const session = await world.launch(program);
    await seedTestData(session, protocol);
    await beginTest(session, "Check", protocol.name);
    await waitFor("a frame", () => session.execute("return window.__frames.frames.some((f) => f[2]);"), 10000, 20);
    // Handed back as text: this driver build closes the connection on some object replies.
    const reply = await session.execute(
      `const rec = window.__frames;
       const click = rec.clicks.find((c) => c[1].includes("Begin Test"))[0];
       const space = rec.keys[rec.keys.length - 1];
       const first = rec.frames.find((f) => f[2])[0];
       return JSON.stringify({ toFrame: first - click, toStartKey: space - click, keyToFrame: first - space });`);
    return JSON.parse(reply);
  } finally {
    await world.dispose();
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  console.log(machineLine());
  const starts = await dashboardStarts();
  const d = describe(starts.map((s) => s.total));
  const native = describe(starts.map((s) => s.native));
  const what = starts.some((s) => s.standIn) ? "the stand-in page (this build has no dashboard)" : `the interactive dashboard with ${HISTORY} stored sessions`;
  console.log(`start-up: process start to ${what} (warm, ${STARTS} starts, ${program ?? PROGRAM})`);
  console.log(`  median ${ms(d.median)}, min ${ms(Math.min(...starts.map((s) => s.total)))}, max ${ms(d.max)} (the page is polled every 5 ms through the driver)`);
  console.log(`    of which process start to the page's time origin: median ${ms(native.median)}`);
  console.log(`  target: at most 500 ms (ratio ${(d.median / 500).toFixed(2)})`);
  const frame = await firstTestFrame();
  console.log(`  Begin Test click to the first full-screen test frame: ${ms(frame.toFrame)}`);
  console.log(`    of which click to the instructions' start key ${ms(frame.toStartKey)} (sent as soon as the button is ready), key to first frame ${ms(frame.keyToFrame)}`);
}
