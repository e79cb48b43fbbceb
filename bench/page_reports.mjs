// The dashboard over 200 patients with 20 sessions each, and the PDF of a 1,000-trial session,
// in the real window: time to the rendered page or the written PDF, and the longest task of the
// page's script thread meanwhile (target: under 100 ms). Run through bench/page_reports.sh.
import { existsSync } from "node:fs";
import { join } from "node:path";
import { CaseWorld, sleep, waitFor } from "../tests/e2e/lib/harness.mjs";
import { START_MONITOR, timeUntilDrawn } from "../tests/e2e/lib/longtask.mjs";
import { calibrate } from "../tests/e2e/lib/sessions.mjs";
import { daysAgo, makeTrials, moveStartTimes, practicePlan, reloadAt, roughSummary, storeRecords } from "../tests/e2e/lib/seed.mjs";

const LONGEST_TASK_TARGET_MS = 100;
const ROUNDS = 5;

function report(name, timesMs, longestMs) {
  const median = [...timesMs].sort((a, b) => a - b)[Math.floor(timesMs.length / 2)];
  const worst = Math.max(...longestMs);
  const verdict = worst < LONGEST_TASK_TARGET_MS ? "ok" : "OVER TARGET";
  const rounds = longestMs.map((ms) => ms.toFixed(0)).join(", ");
  console.log(`${name}: ${median.toFixed(0)} ms (median of ${timesMs.length}), longest task ${worst.toFixed(0)} ms ` +
    `(rounds ${rounds}; target < ${LONGEST_TASK_TARGET_MS} ms) ${verdict}`);
  return worst < LONGEST_TASK_TARGET_MS;
}

async function freshPage(session, hash) {
  await reloadAt(session, hash);
  await sleep(500);
}

// From the address change to a dashboard with its figures and both charts drawn.
async function dashboardRound(session) {
  await freshPage(session, null);
  return timeUntilDrawn(session, "#/", `const page = document.querySelector(".dashboard");
    return !!page && page.querySelectorAll(".dash-chart svg").length === 2 &&
      [...page.querySelectorAll(".tile__value")].every((t) => t.textContent !== "—");`);
}

// From the PDF button to the file on disk, through the results page as a clinician uses it.
async function pdfRound(session, world, sessionId, round) {
  await freshPage(session, `#/sessions/${sessionId}`);
  const found = await waitFor("the PDF button", () => session.execute(
    "return [...document.querySelectorAll('button')].some((b) => /pdf/i.test(b.textContent) && !b.disabled);"), 20000)
    .catch(() => false);
  if (!found) return null;
  // The page's own drawing (the trial table's last rows) is the results page benchmark's to
  // measure; here the thread is watched from the button on.
  await waitFor("the whole trial table", () => session.execute(
    "return document.querySelectorAll('.trial-table tbody tr').length === 1000;"), 20000);
  await sleep(500);
  const file = join(world.root, `report-${round}.pdf`);
  await session.invoke("automation:dialog|queue", { answer: file });
  await session.execute(START_MONITOR);
  const t0 = Date.now();
  await session.execute("window.__pdfStart = performance.now(); [...document.querySelectorAll('button')].find((b) => /pdf/i.test(b.textContent)).click();");
  await waitFor("the PDF on disk", () => existsSync(file), 60000, 20);
  const longest = await session.execute("window.__taskMonitor.running = false; return window.__taskMonitor.longest;");
  return { ms: Date.now() - t0, longest };
}

const world = new CaseWorld();
let ok = true;
try {
  const session = await world.launch();
  await session.setTimeouts({ script: 300000 });
  await calibrate(session);
  const { plan, daysAgo: days } = practicePlan(200, 20, { seed: 11 });
  const { sessions } = await storeRecords(session, plan);
  const now = Date.now();
  await moveStartTimes(session, Object.fromEntries(sessions.map((s, i) => [s.id, daysAgo(days[i], now)])));

  const dash = [];
  for (let i = 0; i < ROUNDS; i++) dash.push(await dashboardRound(session));

  if (dash.includes(null)) {
    console.log("dashboard over 200 x 20 sessions: the page did not render (is / wired to the dashboard?)");
    ok = false;
  } else {
    ok = report("dashboard over 200 patients x 20 sessions", dash.map((r) => r.ms), dash.map((r) => r.longest)) && ok;
  }

  const trials = makeTrials(1000);
  const { sessions: [big] } = await storeRecords(session, {
    patients: [{ external_id: "B-1000", first_name: "Bench", last_name: "Thousand", dob: "1970-01-01", notes: "" }],
    sessions: [{ patient: 0, test_type: "peripheral_rt", session_label: "pre", status: "completed", trials, summary: roughSummary(trials), readiness: null }],
  });
  const pdf = [];
  for (let i = 0; i < ROUNDS; i++) pdf.push(await pdfRound(session, world, big.id, i));
  if (pdf.includes(null)) console.log("PDF of a 1,000-trial session: skipped, this build has no results page with a PDF export");
  else ok = report("PDF of a 1,000-trial session, button to file", pdf.map((r) => r.ms), pdf.map((r) => r.longest)) && ok;
} finally {
  await world.dispose();
}
process.exit(ok ? 0 : 1);
