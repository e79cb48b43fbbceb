// The dashboard and the busiest patient's page over a clinic-sized data file (200 patients, 4,000
// sessions, 200,000 trials, as bench/scale_bench writes it) and over a tenth of it: the time from
// the address change to the page drawn with its data, and the longest task of the page's script
// thread meanwhile (targets: under 100 ms; the patient page drawn within 200 ms with no task of
// 50 ms or more), with how each figure grows from the tenth to all of it.
// The file's sessions are moved in time so the newest started an hour ago: a clinic's recent
// weeks hold sessions, and the dashboard's windows over them are what it draws.
// Usage: node bench/scale_pages.window.mjs [build folder], under a display (bench/run.sh).
import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";
import { cpus, totalmem } from "node:os";
import { join, resolve } from "node:path";
import { CaseWorld, ROOT, sleep } from "../tests/e2e/lib/harness.mjs";
import { timeUntilDrawn } from "../tests/e2e/lib/longtask.mjs";
import { reloadAt } from "../tests/e2e/lib/seed.mjs";

const build = resolve(ROOT, process.argv[2] ?? "build");
const SCALE_BENCH = join(build, "scale_bench");
// The longest task allowed, and the time to the drawn page where it has a target.
const TARGETS = {
  dashboard: { longest: 100 },
  patient: { longest: 50, drawn: 200 },
};
const ROUNDS = 5;
const SIZES = [
  { name: "a tenth", factor: 0.1 },
  { name: "all of it", factor: 1 },
];

const sql = (file, text) => execFileSync("sqlite3", ["-cmd", ".timeout 5000", file], { input: text, encoding: "utf8" }).trim();

// The data file of the given size in the case's data folder, calibrated and brought up to now;
// gives the id of the patient with the most sessions (the most trials among equals).
function writeDataFile(world, factor) {
  mkdirSync(world.appDataDir, { recursive: true });
  execFileSync(SCALE_BENCH, ["--write-file", world.appDataDir, String(factor)]);
  const file = join(world.appDataDir, "corvanta.db");
  const newest = new Date(sql(file, "SELECT max(started_at) FROM sessions;")).getTime();
  const shiftS = Math.floor((Date.now() - 3_600_000 - newest) / 1000);
  const moved = (column) =>
    `${column} = strftime('%Y-%m-%dT%H:%M:%f', ${column}, '${shiftS >= 0 ? "+" : ""}${shiftS} seconds') || '+00:00'`;
  sql(file, `BEGIN;
    UPDATE sessions SET ${moved("started_at")}, ${moved("completed_at")};
    INSERT OR REPLACE INTO settings (key, value_json) VALUES ('calibration', '{"screenWidthMm":530,"viewingDistanceCm":60}');
    COMMIT;`);
  return sql(file, `SELECT s.patient_id FROM sessions s LEFT JOIN trials t ON t.session_id = s.id
    GROUP BY s.patient_id ORDER BY count(DISTINCT s.id) DESC, count(t.id) DESC LIMIT 1;`);
}

const READY = {
  // Every tile filled, both charts and the recent sessions drawn.
  dashboard: `const page = document.querySelector(".dashboard");
    return !!page && page.querySelectorAll(".dash-chart svg").length === 2 &&
      page.querySelectorAll(".dash-table tr").length > 0 &&
      [...page.querySelectorAll(".tile__value")].every((t) => t.textContent !== "—");`,
  // Every trend chart and one table row per stored session.
  patient: `const [rows] = arguments;
    const page = document.querySelector(".patient-page");
    const trends = page ? [...page.querySelectorAll(".patient-progress")] : [];
    return trends.length > 0 && trends.every((t) => t.querySelector(".trend-chart__line")) &&
      page.querySelectorAll(".data-table tbody tr").length === rows;`,
};

// From the address change on a fresh page (empty query cache) to the page drawn with its data.
async function round(session, hash, ready, readyArgs) {
  await reloadAt(session, null);
  await sleep(500);
  return timeUntilDrawn(session, hash, ready, readyArgs);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function measureSize({ name, factor }) {
  const world = new CaseWorld();
  try {
    const patientId = writeDataFile(world, factor);
    const session = await world.launch(join(build, "corvanta"));
    await session.setTimeouts({ script: 120000 });
    const own = await session.invoke("list_sessions_for_patient", { patientId });
    if (!own.ok) throw new Error(`list_sessions_for_patient: ${own.error}`);
    const pages = {
      dashboard: { hash: "#/", ready: READY.dashboard, args: [] },
      patient: { hash: `#/patients/${patientId}`, ready: READY.patient, args: [own.value.length] },
    };
    const figures = {};
    for (const [page, { hash, ready, args }] of Object.entries(pages)) {
      const rounds = [];
      for (let i = 0; i < ROUNDS; i++) {
        const r = await round(session, hash, ready, args);
        if (r === null) throw new Error(`${page} at ${name}: not drawn within a minute`);
        rounds.push(r);
      }
      figures[page] = { ms: median(rounds.map((r) => r.ms)), longest: Math.max(...rounds.map((r) => r.longest)), rounds };
    }
    return { name, factor, sessions: own.value.length, figures };
  } finally {
    await world.dispose();
  }
}

const model = cpus()[0]?.model ?? "unknown processor";
console.log(`machine: ${cpus().length} cores (${model}), ${(totalmem() / 2 ** 30).toFixed(1)} GiB memory`);
let ok = true;
const results = [];
try {
  for (const size of SIZES) results.push(await measureSize(size));
} catch (error) {
  ok = false;
  console.log(`  failed: ${error.stack ?? error}`);
}
const label = { dashboard: "dashboard", patient: "patient page" };
for (const r of results) {
  for (const [page, f] of Object.entries(r.figures)) {
    const target = TARGETS[page];
    const overLongest = f.longest >= target.longest;
    const overDrawn = target.drawn !== undefined && f.ms > target.drawn;
    ok &&= !overLongest && !overDrawn;
    const what = page === "patient" ? `${label[page]} (${r.sessions} sessions)` : label[page];
    const drawnTarget = target.drawn === undefined ? "" : `, target <= ${target.drawn} ms`;
    console.log(`  ${r.name.padEnd(9)} ${what.padEnd(28)} drawn in ${f.ms.toFixed(0)} ms (median of ${ROUNDS}${drawnTarget}), ` +
      `longest task ${f.longest.toFixed(0)} ms (rounds ${f.rounds.map((x) => x.longest.toFixed(0)).join(", ")}; ` +
      `target < ${target.longest} ms)${overLongest || overDrawn ? " OVER TARGET" : ""}`);
  }
}
if (results.length === SIZES.length) {
  const [small, large] = results;
  console.log(`  growth from a tenth to all of it (data x${(large.factor / small.factor).toFixed(0)}):`);
  for (const page of Object.keys(label)) {
    const a = small.figures[page], b = large.figures[page];
    console.log(`    ${label[page].padEnd(14)} drawn x${(b.ms / a.ms).toFixed(1)}, longest task x${(b.longest / a.longest).toFixed(1)}`);
  }
}
process.exit(ok ? 0 : 1);
