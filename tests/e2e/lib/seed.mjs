// Stores patients and finished sessions through the page's own bridge, in one script run per
// call, and moves session start times where a case needs them (the store stamps "now").
import { execFileSync } from "node:child_process";
import { sleep, waitFor } from "./harness.mjs";
import { mulberry32 } from "./sessions.mjs";

const LOCATIONS = [10, 20, 30].flatMap((ecc) => [
  { xDeg: ecc, yDeg: 0, eccentricityDeg: ecc, side: "right" },
  { xDeg: -ecc, yDeg: 0, eccentricityDeg: ecc, side: "left" },
]);

// A measured trial list with misses and catch trials; `rng` gives 0..1.
export function makeTrials(count, rng = Math.random, { catchEvery = 10 } = {}) {
  const trials = [];
  for (let i = 0; i < count; i++) {
    const isCatch = catchEvery > 0 && i % catchEvery === catchEvery - 1;
    const stim = isCatch ? {} : LOCATIONS[i % LOCATIONS.length];
    const missed = !isCatch && rng() < 0.08;
    const rt = isCatch || missed ? null : Math.round((260 + stim.eccentricityDeg * 4 + rng() * 120) * 1000) / 1000;
    trials.push({
      id: null,
      session_id: "",
      trial_index: i,
      is_catch: isCatch,
      stim_json: JSON.stringify(stim),
      onset_ts_ms: 1000 + i * 1500,
      response_key: rt === null ? null : "Space",
      rt_ms: rt,
      outcome: isCatch ? "correct" : missed ? "miss" : "hit",
      frame_drops: i % 17 === 5 ? 1 : 0,
      extra_json: null,
    });
  }
  return trials;
}

// Enough of a summary for readers of stored summaries (the dashboard, comparison lookups).
export function roughSummary(trials) {
  const measured = trials.filter((t) => !t.is_catch);
  const rts = measured.filter((t) => t.outcome === "hit").map((t) => t.rt_ms);
  const mean = rts.length ? rts.reduce((a, b) => a + b, 0) / rts.length : null;
  return {
    nMeasured: measured.length,
    nHits: rts.length,
    nDetected: rts.length,
    nMisses: measured.filter((t) => t.outcome === "miss").length,
    nAnticipations: measured.filter((t) => t.outcome === "anticipation").length,
    nFalseAlarms: 0,
    nWrongKey: 0,
    meanRtMs: mean,
  };
}

export const SNAPSHOT = JSON.stringify({ schemaVersion: 1, testType: "peripheral_rt", trials: { anticipationThresholdMs: 120 } });

/**
 * Stores `plan` = {patients: [PatientInput], sessions: [{patient (index), test_type, session_label,
 * status, trials, summary (object or null), readiness (object or null)}]}; answers
 * {patients: [Patient], sessions: [Session]} in plan order.
 */
export async function storeRecords(session, plan) {
  const reply = await session.executeAsync(
    `const [plan, snapshot, done] = arguments;
     const ipc = window.__CORVANTA_IPC__;
     (async () => {
       const patients = [];
       for (const input of plan.patients) patients.push(await ipc.invoke("create_patient", { input }));
       const sessions = [];
       for (const s of plan.sessions) {
         const created = await ipc.invoke("create_session", { input: {
           patient_id: patients[s.patient].id, protocol_id: null, protocol_snapshot_json: snapshot,
           test_type: s.test_type, session_label: s.session_label, rng_seed: 7,
           calibration_json: '{"screenWidthMm":530,"viewingDistanceCm":60}',
           environment_json: null, readiness_json: s.readiness ? JSON.stringify(s.readiness) : null } });
         const trials = s.trials.map((t) => ({ ...t, session_id: created.id }));
         sessions.push(await ipc.invoke("complete_session", { sessionId: created.id, trials,
           summaryJson: JSON.stringify(s.summary), status: s.status }));
       }
       return { patients, sessions };
     })().then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error) }));`,
    [plan, SNAPSHOT],
  );
  if (!reply.ok) throw new Error(`storing the records failed: ${reply.error}`);
  return reply.value;
}

/** Sets started_at of each listed session id directly in the data file. */
export async function moveStartTimes(session, startedAtById) {
  const path = await session.invoke("get_data_file_path");
  if (!path.ok) throw new Error(path.error);
  const sql = Object.entries(startedAtById)
    .map(([id, at]) => `UPDATE sessions SET started_at='${at}' WHERE id='${id}';`)
    .join("\n");
  execFileSync("sqlite3", ["-cmd", ".timeout 5000", path.value], { input: `BEGIN;\n${sql}\nCOMMIT;\n` });
}

/** An RFC 3339 time `days` before now, as the store writes them. */
export function daysAgo(days, now = Date.now()) {
  return new Date(now - days * 86_400_000).toISOString().replace("Z", "+00:00");
}

const FIRST = ["Anna", "Ben", "Clara", "David", "Eva", "Farid", "Greta", "Hugo", "Ines", "Jonas", "Kemal", "Lena"];
const LAST = ["Becker", "Novak", "Okafor", "Lindqvist", "Moreau", "Schulz", "Tanaka", "Weber", "Young", "Zimmer"];
const TYPES = ["peripheral_rt", "central_rt", "visual_field", "choice_rt"];

/**
 * A practice of `nPatients` with `perPatient` finished sessions each over the last half year:
 * {plan, daysAgo} where daysAgo[i] is where session i of the plan should start.
 */
export function practicePlan(nPatients, perPatient, { seed = 1, trialsPerSession = 12 } = {}) {
  const rng = mulberry32(seed);
  const pick = (list) => list[Math.floor(rng() * list.length)];
  const patients = [];
  const sessions = [];
  const days = [];
  for (let p = 0; p < nPatients; p++) {
    patients.push({
      external_id: `P-${String(1000 + p)}`,
      first_name: pick(FIRST),
      last_name: pick(LAST),
      dob: `19${50 + Math.floor(rng() * 50)}-0${1 + Math.floor(rng() * 9)}-1${Math.floor(rng() * 9)}`,
      notes: "",
    });
    const testType = pick(TYPES);
    let day = 10 + rng() * 170;
    for (let k = 0; k < perPatient; k++) {
      const trials = makeTrials(trialsPerSession, rng);
      const speedUp = k === 0 ? 1 : 0.85 + rng() * 0.3;
      const summary = roughSummary(trials);
      if (summary.meanRtMs !== null) summary.meanRtMs *= speedUp;
      if (rng() < 0.06) summary.nAnticipations = 3;
      sessions.push({
        patient: p,
        test_type: rng() < 0.8 ? testType : pick(TYPES),
        session_label: k === 0 ? "pre" : rng() < 0.5 ? "post" : pick(["pre", "interim", "follow_up"]),
        status: rng() < 0.05 ? "aborted" : "completed",
        trials,
        summary,
        readiness: { sleptHours: 4 + Math.round(rng() * 8) * 0.5 + 1, fatigue: 1 + Math.floor(rng() * 4), notes: "" },
      });
      days.push(day);
      day = Math.max(0.05, day - rng() * (day / Math.max(1, perPatient - k)) * 1.5);
    }
  }
  return { plan: { patients, sessions }, daysAgo: days };
}

/**
 * Loads the page afresh, so no list cached from before the records were stored shows, then goes
 * to `hash`. The reload lands on the guide, which the start-up never sends elsewhere.
 */
export async function reloadAt(session, hash) {
  await session.execute("window.location.hash = '#/help'; window.location.reload(); return true;");
  await sleep(300);
  await waitFor("the page after reloading", () =>
    session.execute("return document.readyState === 'complete' && !!window.__CORVANTA_IPC__;").catch(() => false), 15000);
  if (hash !== null) await session.execute("window.location.hash = arguments[0]; return true;", [hash]);
}
