// Drives the real program through a test: data set up through the command client, the test
// begun from the new-test page, and the test screen watched from inside the page.
import { waitFor } from "../../tests/e2e/lib/harness.mjs";
import { planTrials, storeSession } from "../../tests/e2e/lib/sessions.mjs";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

/** The program to measure: build/corvanta unless CORVANTA_PROGRAM names another build. */
export const program = process.env.CORVANTA_PROGRAM || undefined;

export function ok(reply) {
  if (!reply.ok) throw new Error(`command failed: ${reply.error}`);
  return reply.value;
}

/**
 * Watches the page's frames without changing them: the time of every frame callback, its own
 * work (clock before and after it), whether it painted the canvas, and stimulus onsets (the
 * engine draws the disc with arc() and the cross without, so the first frame of a run of arc()
 * frames is an onset, stamped with its frame time).
 */
export const WATCH_FRAMES = `
  if (!window.__frames) {
    const rec = (window.__frames = { frames: [], onsets: [], waiting: [], painted: false, arc: false, arcBefore: false });
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => raf((ts) => {
      rec.painted = false;
      rec.arcBefore = rec.arc;
      rec.arc = false;
      const start = performance.now();
      cb(ts);
      const work = performance.now() - start;
      if (!rec.painted) { rec.arc = rec.arcBefore; return; }
      rec.frames.push([ts, work, innerWidth === screen.width && innerHeight === screen.height]);
      if (rec.arc && !rec.arcBefore) {
        rec.onsets.push(ts);
        rec.waiting = rec.waiting.filter((w) => (rec.onsets.length > w.index ? (w.done(), false) : true));
      }
    });
    // The page clock at each click and key, as the page first sees them.
    rec.clicks = [];
    rec.keys = [];
    document.addEventListener("click", (e) => rec.clicks.push([performance.now(), e.target.textContent]), { capture: true });
    window.addEventListener("keydown", () => rec.keys.push(performance.now()), { capture: true });
    const proto = CanvasRenderingContext2D.prototype;
    const fillRect = proto.fillRect, arc = proto.arc;
    proto.fillRect = function (...args) { rec.painted = true; return fillRect.apply(this, args); };
    proto.arc = function (...args) { rec.arc = true; return arc.apply(this, args); };
  }`;

/** Resolves with onset number `index` once its frame has run. */
export function nextOnset(session, index) {
  return session.executeAsync(
    `const [index, done] = arguments;
     const rec = window.__frames;
     const answer = () => done({ onsetTs: rec.onsets[index], timeOrigin: performance.timeOrigin });
     if (rec.onsets.length > index) answer();
     else rec.waiting.push({ index, done: answer });`,
    [index],
  );
}

export class Page {
  constructor(session) {
    this.s = session;
  }

  async find(css) {
    const found = await this.s.command("POST", "/elements", { using: "css selector", value: css });
    return found.length > 0 ? found[0][ELEMENT] : null;
  }

  async click(css) {
    const id = await waitFor(css, () => this.find(css), 15000, 20);
    await this.s.command("POST", `/element/${id}/click`, {});
  }

  async clickText(css, text) {
    await waitFor(`"${text}"`, () =>
      this.s.execute(
        `const [css, text] = arguments;
         document.querySelector('[data-bench-target]')?.removeAttribute('data-bench-target');
         const el = [...document.querySelectorAll(css)].find((e) => e.textContent.includes(text));
         if (el) el.setAttribute("data-bench-target", "1");
         return !!el;`,
        [css, text],
      ), 15000, 20);
    await this.click('[data-bench-target="1"]');
  }

  async space() {
    const value = "\uE00D";
    await this.s.command("POST", "/actions", {
      actions: [{ type: "key", id: "keyboard", actions: [{ type: "keyDown", value }, { type: "keyUp", value }] }],
    });
  }
}

/** Loads the page again, as a restart would; the shell's first-start redirect then sees the data. */
export async function reloadPage(session) {
  const before = await session.execute("return performance.timeOrigin;");
  await session.execute("location.reload();");
  await waitFor("the reloaded page", () =>
    session.execute("return performance.timeOrigin !== arguments[0] && document.readyState === 'complete' && !!window.__CORVANTA_IPC__;", [before])
      .catch(() => false), 15000, 20);
}

/** Shows the dashboard with stored sessions, or the stand-in page of a build without the dashboard. */
export const DASHBOARD_READY = "document.querySelector('.dashboard .dash-table__link, .placeholder-page')";

/** Resolves once the dashboard is up; answers whether it was the stand-in page. */
export function dashboardWithData(session) {
  return waitFor("the dashboard with its data", () =>
    session.execute(`const el = ${DASHBOARD_READY}; return el ? (el.classList.contains('placeholder-page') ? 'stand-in' : 'dashboard') : null;`), 20000, 20);
}

/** Calibration, one patient and the given protocol; answers their ids. */
export async function seedTestData(session, definition) {
  ok(await session.invoke("set_setting", {
    key: "calibration",
    valueJson: JSON.stringify({ screenWidthMm: 530, viewingDistanceCm: 60 }),
  }));
  const patient = ok(await session.invoke("create_patient", {
    input: { external_id: "T-0001", first_name: "Timing", last_name: "Check", dob: null, notes: "" },
  }));
  const protocol = ok(await session.invoke("save_protocol", {
    id: null,
    input: { name: definition.name, test_type: definition.testType, params_json: JSON.stringify(definition) },
  }));
  await reloadPage(session);
  return { patient, protocol };
}

/**
 * From the new-test page to the running test screen: chooses the patient and the protocol,
 * clicks Begin Test and starts from the instructions with SPACE. `beforeBegin` runs just
 * before the click; answers the page clock at the click.
 */
export async function beginTest(session, patientName, protocolName, beforeBegin = async () => {}) {
  const page = new Page(session);
  await session.execute(`location.hash = "#/run-test";`);
  await page.click(".new-test .field:nth-of-type(1) .ui-select__trigger");
  await page.clickText(".ui-select__option", patientName);
  await page.click(".new-test .field:nth-of-type(2) .ui-select__trigger");
  await page.clickText(".ui-select__option", protocolName);
  await session.execute(WATCH_FRAMES);
  await beforeBegin();
  await page.clickText(".new-test__start .btn", "Begin Test");
  await waitFor("the start button", () =>
    session.execute(`const b = document.querySelector(".test-instructions .btn--primary");
                     return !!b && !b.disabled && document.activeElement === b;`), 15000, 20);
  await page.space();
  await waitFor("the test canvas", () => page.find(".test-canvas"), 15000, 20);
  return page;
}

/** The patient's sessions, newest first as the store lists them, each with its trials. */
export async function storedSessions(session, patientId) {
  const list = ok(await session.invoke("list_sessions_for_patient", { patientId }));
  const out = [];
  for (const s of list) out.push(ok(await session.invoke("get_session_with_trials", { id: s.id })));
  return out;
}

/**
 * Stored history for the start-up and memory figures: `count` completed sessions of the patient,
 * stored through the same commands the new-test page uses.
 */
export async function seedHistory(session, patient, count) {
  for (let s = 0; s < count; s++) {
    const trials = planTrials("central_rt", 30, 100 + s);
    const rts = trials.filter((t) => t.outcome === "hit").map((t) => t.rt_ms);
    // The results page recomputes the summary on its first visit; the dashboard reads it as stored.
    const meanRtMs = rts.reduce((a, b) => a + b, 0) / rts.length;
    await storeSession(session, patient.id, {
      testType: "central_rt", label: s % 2 === 0 ? "pre" : "post", trials,
      summaryJson: JSON.stringify({ nMeasured: trials.filter((t) => !t.is_catch).length, nHits: rts.length, meanRtMs }),
    });
  }
}
