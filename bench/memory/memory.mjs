// Memory of the whole program: the sum of PSS over its process tree (the program and WebKit's
// web and network processes) with the dashboard open, after one whole test, and after opening
// results pages one after the other.
// Usage (under X with a window manager): node memory.mjs <inject binary>
import { readFileSync } from "node:fs";
import { CaseWorld, sleep, waitFor } from "../../tests/e2e/lib/harness.mjs";
import { Injector, RENDERERS, machineLine, pressAfterOnsets, pressDelays, processTree, protocol } from "../timing/lib.mjs";
import { beginTest, dashboardWithData, nextOnset, ok, program, reloadPage, seedHistory, seedTestData } from "../timing/program.mjs";

const RESULTS_PAGES = 20;
// The first round fills WebKit's and the page's caches and sizes the script heap; the later ones
// show whether memory still grows with use.
const ROUNDS = 5;
const SETTLE_MS = 3000;
// Long enough for WebKit to collect and hand back what the pages no longer hold.
const IDLE_MS = 15000;

/** kB of PSS of one process; 0 when it has gone or cannot be read. */
function pssKb(pid) {
  try {
    const match = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8").match(/^Pss:\s+(\d+) kB/m);
    return match ? Number(match[1]) : 0;
  } catch {
    return 0;
  }
}

/** The program's own process: the one the driver started. */
export function programPid(world) {
  const driver = world.processes.find((p) => p.spawnfile === "WebKitWebDriver");
  return processTree(driver.pid).find((p) => p.ppid === driver.pid)?.pid;
}

/** MiB of PSS summed over the program's tree, and the share of each kind of process. */
export function treePss(world) {
  const byKind = {};
  let total = 0;
  for (const { pid, comm } of processTree(programPid(world))) {
    const kb = pssKb(pid);
    byKind[comm] = (byKind[comm] ?? 0) + kb;
    total += kb;
  }
  const mib = (kb) => (kb / 1024).toFixed(1);
  const parts = Object.entries(byKind).sort((a, b) => b[1] - a[1]).map(([k, v]) => `${k} ${mib(v)}`).join(", ");
  return { total: total / 1024, text: `${mib(total)} MiB (${parts})` };
}

/** Collects garbage where it can and waits for the page to be quiet before a reading. */
async function settle(session) {
  await session.execute("if (window.gc) window.gc();").catch(() => {});
  await sleep(SETTLE_MS);
}

/** A started program with history in its file, showing the dashboard; answers the session and patient. */
async function dashboardWithHistory(world, definition) {
  const session = await world.launch(program);
  const { patient } = await seedTestData(session, definition);
  await seedHistory(session, patient, RESULTS_PAGES);
  await reloadPage(session);
  await session.execute(`location.hash = "#/";`);
  await dashboardWithData(session);
  await settle(session);
  return { session, patient };
}

/** PSS with the dashboard open, for one renderer setting. */
export async function dashboardPss(env = {}) {
  const world = new CaseWorld();
  Object.assign(world.env, env);
  try {
    await dashboardWithHistory(world, protocol);
    return treePss(world);
  } finally {
    await world.dispose();
  }
}

export async function printMemory(injectBinary) {
  const world = new CaseWorld();
  const injector = new Injector(injectBinary);
  try {
    const definition = { ...protocol, name: "Timing check: memory", trials: { ...protocol.trials, count: 10 } };
    const { session, patient } = await dashboardWithHistory(world, definition);
    const readings = [["dashboard open", treePss(world)]];

    await beginTest(session, "Check", definition.name);
    await pressAfterOnsets(injector, (i) => nextOnset(session, i), pressDelays(definition.trials.count), 0);
    await waitFor("the end of the test", () => session.execute("return !document.querySelector('.test-canvas');"), 30000, 100);
    await session.execute(`location.hash = "#/";`);
    await dashboardWithData(session);
    await settle(session);
    readings.push(["after one whole test, dashboard again", treePss(world)]);

    const sessions = ok(await session.invoke("list_sessions_for_patient", { patientId: patient.id })).slice(0, RESULTS_PAGES);
    for (let round = 1; round <= ROUNDS; round++) {
      for (const s of sessions) {
        await session.execute(`location.hash = "#/sessions/" + arguments[0];`, [s.id]);
        await waitFor("the results page", () => session.execute("return !!document.querySelector('.results-page .results-tiles');"), 15000, 50);
        await sleep(300);
      }
      await settle(session);
      readings.push([`after ${RESULTS_PAGES} results pages one after the other, round ${round} of ${ROUNDS}`, treePss(world)]);
    }
    await session.execute(`location.hash = "#/";`);
    await sleep(IDLE_MS);
    readings.push([`then ${IDLE_MS / 1000} s on the dashboard`, treePss(world)]);
    console.log("memory: PSS summed over the program's process tree (program default)");
    for (const [label, reading] of readings) console.log(`  ${label}: ${reading.text}`);
    const growth = (a, b) => (readings[b][1].total - readings[a][1].total).toFixed(1);
    const lastRound = 1 + ROUNDS;
    console.log(`  growth over the first round ${growth(1, 2)} MiB; from the end of the second round to the end of the last ${growth(3, lastRound)} MiB`);
    for (const renderer of RENDERERS.slice(1)) console.log(`  dashboard open, ${renderer.label}: ${(await dashboardPss(renderer.env)).text}`);
  } finally {
    injector.close();
    await world.dispose();
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  console.log(machineLine());
  await printMemory(process.argv[2]);
}
