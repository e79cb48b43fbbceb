// Stores patients and finished sessions through the page's own bridge, with plans made here:
// the shapes are the ones the test screen writes, the numbers are chosen so results are known.

export function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function stimAt(eccentricityDeg, angleDeg, withAngle) {
  const a = (angleDeg * Math.PI) / 180;
  const xDeg = Math.round(eccentricityDeg * Math.cos(a) * 1000) / 1000;
  const yDeg = Math.round(eccentricityDeg * Math.sin(a) * 1000) / 1000;
  const side = eccentricityDeg === 0 ? "centre" : xDeg < 0 ? "left" : "right";
  const stim = { xDeg, yDeg, eccentricityDeg };
  if (withAngle) stim.angleDeg = angleDeg;
  stim.side = side;
  return stim;
}

// A trial list of the given test type: mostly hits, a few misses and anticipations, one catch
// trial in twelve, slower responses further out.
export function planTrials(testType, count, seed = 7) {
  const rand = mulberry32(seed);
  const trials = [];
  for (let i = 0; i < count; i++) {
    const isCatch = testType !== "choice_rt" && i % 12 === 11;
    let stim = {};
    if (!isCatch) {
      if (testType === "central_rt") stim = stimAt(0, 0, false);
      else if (testType === "visual_field") {
        const ecc = [10, 20][i % 2];
        stim = stimAt(ecc, ((Math.floor(i / 2) % 8) * 45), true);
      } else stim = stimAt([10, 20, 30][i % 3], i % 2 === 0 ? 180 : 0, false);
    }
    const roll = rand();
    const base = 260 + (stim.eccentricityDeg ?? 0) * 3 + (stim.side === "left" ? 25 : 0);
    let outcome, rt = Math.round((base + rand() * 120) * 10) / 10, key = "Space";
    if (isCatch) [outcome, rt, key] = roll < 0.2 ? ["false_alarm", rt, "Space"] : ["correct", null, null];
    else if (testType === "choice_rt") outcome = roll < 0.08 ? "wrong_key" : roll < 0.12 ? "miss" : "correct";
    else if (testType === "visual_field" && stim.eccentricityDeg === 20 && stim.angleDeg === 225) outcome = "miss";
    else outcome = roll < 0.08 ? "miss" : roll < 0.11 ? "anticipation" : "hit";
    if (outcome === "miss") [rt, key] = [null, null];
    if (outcome === "anticipation") rt = Math.round(rand() * 1200) / 10;
    if (testType === "choice_rt" && outcome !== "miss") key = stim.side === "left" ? "ArrowLeft" : "ArrowRight";
    trials.push({
      id: null,
      session_id: "",
      trial_index: i,
      is_catch: isCatch,
      stim_json: JSON.stringify(stim),
      onset_ts_ms: 1000 + i * 1500,
      response_key: key,
      rt_ms: rt,
      outcome,
      frame_drops: i % 17 === 5 ? 2 : 0,
      extra_json: i % 29 === 3 ? JSON.stringify({ prematurePresses: 1 }) : null,
    });
  }
  return trials;
}

async function ok(reply, what) {
  const r = await reply;
  if (!r.ok) throw new Error(`${what}: ${r.error}`);
  return r.value;
}

export function createPatient(session, fields = {}) {
  return ok(
    session.invoke("create_patient", {
      input: { external_id: "CH-1042", first_name: "Jane", last_name: "Doe", dob: "1961-04-12", notes: "", ...fields },
    }),
    "create_patient",
  );
}

// Creates the session and completes it with the given trials and stored summary text.
export async function storeSession(session, patientId, { testType, label = "pre", trials, summaryJson = "{}", readiness = null, readinessJson, status = "completed" }) {
  const created = await ok(
    session.invoke("create_session", {
      input: {
        patient_id: patientId,
        protocol_id: null,
        protocol_snapshot_json: JSON.stringify({ schemaVersion: 1, testType, trials: { anticipationThresholdMs: 150 } }),
        test_type: testType,
        session_label: label,
        rng_seed: 1234,
        calibration_json: '{"screenWidthMm":530,"viewingDistanceCm":60}',
        environment_json: '{"dpr":1,"screenPx":[1920,1080],"platform":"Linux"}',
        readiness_json: readinessJson !== undefined ? readinessJson : readiness === null ? null : JSON.stringify(readiness),
      },
    }),
    "create_session",
  );
  const withId = trials.map((t) => ({ ...t, session_id: created.id }));
  await ok(session.invoke("complete_session", { sessionId: created.id, trials: withId, summaryJson, status }), "complete_session");
  return created;
}

export async function calibrate(session, theme = "light") {
  await ok(session.invoke("set_setting", { key: "calibration", valueJson: '{"screenWidthMm":530,"viewingDistanceCm":60}' }), "set_setting");
  await ok(session.invoke("set_setting", { key: "theme", valueJson: JSON.stringify(theme) }), "set_setting");
}

export function open(session, path) {
  return session.execute(`window.location.hash = arguments[0]; return true;`, [`#${path}`]);
}

// The text content of every element matching the selector.
export function texts(session, selector) {
  return session.execute(`return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent);`, [selector]);
}

export async function screenshot(session) {
  return Buffer.from(await session.command("GET", "/screenshot"), "base64");
}

// After settings were written behind the page's back, load the page afresh so its cache reads them.
export async function reloadPage(session) {
  await session.execute("window.location.hash = '#/'; window.location.reload(); return true;");
  await new Promise((resolve) => setTimeout(resolve, 300));
  const deadline = Date.now() + 15000;
  while (Date.now() < deadline) {
    const ready = await session
      .execute("return document.readyState === 'complete' && !!window.__CORVANTA_IPC__;")
      .catch(() => false);
    if (ready) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error("the page did not load again");
}
