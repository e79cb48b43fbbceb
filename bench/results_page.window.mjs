// The session results page of a 1,000-trial session in the real window: time until it is fully
// drawn (tiles, every chart, every table row) and the longest stretch the page's script thread
// was busy meanwhile. The thread is probed with a chain of zero-delay messages: a gap between two
// of them is a task that held the thread.
import { CaseWorld, Skip, waitFor } from "../tests/e2e/lib/harness.mjs";
import { calibrate, createPatient, open, planTrials, reloadPage, storeSession } from "../tests/e2e/lib/sessions.mjs";

const TRIALS = 1000;
const LONGEST_TASK_LIMIT_MS = 100;

const MEASURE = `
  const [path, rows, done] = arguments;
  const channel = new MessageChannel();
  let last = performance.now(), longest = 0, drawnAt = null, stopAt = Infinity;
  const start = last;
  const drawn = () =>
    document.querySelectorAll('.results-page .recharts-wrapper > svg .recharts-yAxis').length === 5 &&
    document.querySelectorAll('.trial-table tbody tr').length === rows;
  channel.port1.onmessage = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (drawnAt === null && drawn()) { drawnAt = now; stopAt = now + 500; }
    if (now > stopAt || now - start > 20000) {
      done({ drawnMs: drawnAt === null ? null : drawnAt - start, longestTaskMs: longest });
      return;
    }
    channel.port2.postMessage(0);
  };
  channel.port2.postMessage(0);
  window.location.hash = path;`;

const world = new CaseWorld();
let failed = false;
try {
  const session = await world.launch();
  await session.setTimeouts({ script: 30000 });
  await calibrate(session);
  await reloadPage(session);
  const patient = await createPatient(session);
  const stored = await storeSession(session, patient.id, { testType: "peripheral_rt", trials: planTrials("peripheral_rt", TRIALS, 21) });
  const path = `#/sessions/${stored.id}`;
  await open(session, `/sessions/${stored.id}`);
  const page = await waitFor("the results page", () =>
    session.execute(`return document.querySelector('.results-page') ? 'page' : /coming soon/i.test(document.body.innerText) ? 'placeholder' : false;`),
  );
  if (page === "placeholder") {
    throw new Skip("results page: skipped, the page is not in the route table yet");
  }
  await open(session, "/");
  await new Promise((resolve) => setTimeout(resolve, 500));
  for (const visit of ["first visit", "second visit"]) {
    const r = await session.executeAsync(MEASURE, [path, TRIALS]);
    const verdict = r.longestTaskMs < LONGEST_TASK_LIMIT_MS ? "ok" : "OVER";
    if (r.drawnMs === null || verdict !== "ok") failed = true;
    console.log(
      `results page, ${TRIALS} trials, ${visit}: drawn in ${r.drawnMs === null ? "(never)" : `${r.drawnMs.toFixed(0)} ms`}, ` +
        `longest task ${r.longestTaskMs.toFixed(0)} ms (limit ${LONGEST_TASK_LIMIT_MS}) ${verdict}`,
    );
    await open(session, "/");
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
} catch (error) {
  if (error instanceof Skip) console.log(error.message);
  else {
    failed = true;
    console.log(`results page bench failed: ${error.stack ?? error}`);
  }
} finally {
  await world.dispose();
}
process.exit(failed ? 1 : 0);
