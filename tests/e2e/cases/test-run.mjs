// A whole test through the new-test page and the test screen, answered with timed key presses,
// and the pause, resize and abort paths.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { Skip, sleep, waitFor } from "../lib/harness.mjs";
import { screenshot } from "../lib/sessions.mjs";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";
const FRAME_MS = 1000 / 60;
const WD_KEYS = { Space: "\uE00D", Escape: "\uE00C", ArrowLeft: "\uE012", ArrowRight: "\uE014" };

function ok(reply) {
  assert.ok(reply.ok, `command failed: ${reply.error}`);
  return reply.value;
}

function shortCentralRt({ practiceCount, count, catchRate }) {
  return {
    schemaVersion: 1,
    testType: "central_rt",
    name: "Short Central RT",
    display: { backgroundColor: "#101010", fixation: { shape: "cross", sizeDeg: 1, color: "#FFFFFF" } },
    stimulus: { shape: "disc", sizeDeg: 2, color: "#FFFFFF", durationMs: 200 },
    timing: { fixationMinMs: 600, fixationMaxMs: 900, responseWindowMs: 1200, itiMinMs: 300, itiMaxMs: 450 },
    trials: { count, catchRate, anticipationThresholdMs: 150, balanced: true, practiceCount },
    layout: { kind: "central" },
    response: { keys: ["Space"], rule: "any" },
  };
}

function shortChoiceRt({ practiceCount, count }) {
  return {
    ...shortCentralRt({ practiceCount, count, catchRate: 0 }),
    testType: "choice_rt",
    name: "Short Choice RT",
    timing: { fixationMinMs: 600, fixationMaxMs: 900, responseWindowMs: 1500, itiMinMs: 300, itiMaxMs: 450 },
    layout: { kind: "peripheral", eccentricitiesDeg: [8], sides: ["left", "right"] },
    response: { keys: ["ArrowLeft", "ArrowRight"], rule: "choice" },
  };
}

// Holds the data file in an exclusive transaction until its standard input closes.
const LOCK_DATA_FILE = `
import sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN EXCLUSIVE")
print("locked", flush=True)
sys.stdin.read()
db.execute("ROLLBACK")
`;

// Stimulus onsets as the page draws them: the engine draws the disc with arc() and the cross
// without, so the first frame of a run of arc() frames is an onset, stamped with its frame time.
// The side is where that disc was drawn.
const RECORD_ONSETS = `
  const rec = (window.__onsets = { onsets: [], sides: [], periods: [], last: null, arcInFrame: false, arcBefore: false });
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((ts) => {
    if (rec.last !== null && ts > rec.last) rec.periods.push(ts - rec.last);
    rec.last = ts;
    rec.arcBefore = rec.arcInFrame;
    rec.arcInFrame = false;
    cb(ts);
    if (rec.arcInFrame && !rec.arcBefore) {
      rec.onsets.push(ts);
      rec.sides.push(rec.arcLeft ? "left" : "right");
    }
  });
  const arc = CanvasRenderingContext2D.prototype.arc;
  CanvasRenderingContext2D.prototype.arc = function (...args) {
    rec.arcInFrame = true;
    rec.arcLeft = args[0] < this.canvas.width / 2;
    return arc.apply(this, args);
  };`;

class Page {
  constructor(session) {
    this.s = session;
  }

  async find(css) {
    const found = await this.s.command("POST", "/elements", { using: "css selector", value: css });
    return found.length > 0 ? found[0][ELEMENT] : null;
  }

  async waitFind(css, what = css) {
    return waitFor(what, () => this.find(css), 10000, 50);
  }

  async click(css) {
    const id = await this.waitFind(css);
    await this.s.command("POST", `/element/${id}/click`, {});
  }

  async type(css, text) {
    const id = await this.waitFind(css);
    await this.s.command("POST", `/element/${id}/value`, { text });
  }

  // Clicks the first element matching css whose text contains the given text.
  async clickText(css, text) {
    await waitFor(`"${text}"`, () =>
      this.s.execute(
        `const [css, text] = arguments;
         const el = [...document.querySelectorAll(css)].find((e) => e.textContent.includes(text));
         if (el) el.setAttribute("data-e2e-target", "1");
         return !!el;`,
        [css, text],
      ),
    );
    await this.s.command("POST", `/element/${await this.waitFind('[data-e2e-target="1"]', `"${text}"`)}/click`, {});
    await this.s.execute(`document.querySelector('[data-e2e-target]')?.removeAttribute('data-e2e-target');`);
  }

  text(css) {
    return this.s.execute(`return document.querySelector(arguments[0])?.textContent ?? null;`, [css]);
  }

  async key(code) {
    const value = WD_KEYS[code];
    await this.s.command("POST", "/actions", {
      actions: [{ type: "key", id: "keyboard", actions: [{ type: "keyDown", value }, { type: "keyUp", value }] }],
    });
  }

  // Waits for onset number `index`, then until `delay` ms after it (less `lead`); answers its time.
  untilAfterOnset(index, delay, lead) {
    return this.s.executeAsync(
      `const [index, delay, lead, done] = arguments;
       const rec = window.__onsets;
       const poll = () => {
         if (rec.onsets.length <= index) return setTimeout(poll, 2);
         const onset = rec.onsets[index];
         const at = onset + delay - lead;
         const wait = () => (performance.now() >= at ? done(onset) : setTimeout(wait, 1));
         wait();
       };
       poll();`,
      [index, delay, lead],
    );
  }

  // The display's frame period as the test saw it; a busy machine draws fewer than 60 a second.
  async framePeriod() {
    const periods = await this.s.execute(`return window.__onsets.periods;`);
    const sorted = periods.slice().sort((a, b) => a - b);
    return Math.max(1000 / 60, sorted[Math.floor(sorted.length / 2)] ?? 0);
  }

  sideOf(index) {
    return this.s.execute(`return window.__onsets.sides[arguments[0]];`, [index]);
  }

  // Waits until the page shows one of the end stages and answers its title.
  endTitle() {
    return waitFor("the end of the test", () =>
      this.text("h1").then((t) => (t && /complete|stopped|not saved/.test(t) ? t : null)), 30000, 50);
  }

  onsetCount() {
    return this.s.execute(`return window.__onsets.onsets.length;`);
  }

  progress() {
    return this.text(".test-progress");
  }
}

// Real X key events from one xdotool that reads its commands as they come: starting a new one
// for each key would add its start-up time to the press.
function xKeyboard(world) {
  const xdotool = world.spawn("xdotool", ["-"], { stdio: ["pipe", "pipe", "pipe"] });
  return {
    key: (name) => xdotool.stdin.write(`key ${name}\n`),
    close: () => xdotool.stdin.end(),
  };
}

async function setUp(world, definition) {
  const session = await world.launch();
  ok(await session.invoke("set_setting", {
    key: "calibration",
    valueJson: JSON.stringify({ screenWidthMm: 530, viewingDistanceCm: 60 }),
  }));
  const patient = ok(await session.invoke("create_patient", {
    input: { external_id: "C-1001", first_name: "Ada", last_name: "Lovelace", dob: null, notes: "" },
  }));
  ok(await session.invoke("create_patient", {
    input: { external_id: "C-2002", first_name: "Grace", last_name: "Hopper", dob: null, notes: "" },
  }));
  ok(await session.invoke("save_protocol", {
    id: null,
    input: { name: definition.name, test_type: definition.testType, params_json: JSON.stringify(definition) },
  }));
  // Start the page afresh, so it reads the stored calibration instead of asking for one.
  await session.execute(`window.__before_reload = true; location.reload();`);
  await waitFor("the page to load again", () =>
    session.execute("return !window.__before_reload && document.readyState === 'complete' && !!window.__CORVANTA_IPC__;")
      .catch(() => false), 15000);
  await session.execute(`location.hash = "#/run-test";`);
  const page = new Page(session);
  await page.waitFind(".new-test .ui-select__trigger, .placeholder-page", "the new-test form");
  if (await session.execute(`return !document.querySelector(".new-test");`)) {
    throw new Skip("the route table does not lead to the new-test page yet");
  }
  return { session, page, patient, definition };
}

// Chooses the patient through the search box, the protocol and a label.
async function fillForm(page, { label, notes, protocol = "Short Central RT" }) {
  await page.click(".new-test .field:nth-of-type(1) .ui-select__trigger");
  await page.type(".ui-select__search", "love");
  await page.clickText(".ui-select__option", "Lovelace");
  await page.click(".new-test .field:nth-of-type(2) .ui-select__trigger");
  await page.clickText(".ui-select__option", protocol);
  await page.clickText(".ui-segmented__item", label);
  if (notes) await page.type("textarea", notes);
}

// Fills the form, then begins and starts the test.
async function fillFormAndBegin(page, fields) {
  await fillForm(page, fields);
  await page.s.execute(RECORD_ONSETS);
  await page.clickText(".new-test__start .btn", "Begin Test");
  await waitFor("the start button to be ready", () =>
    page.s.execute(`const b = document.querySelector(".test-instructions .btn--primary");
                    return !!b && !b.disabled && document.activeElement === b;`), 10000, 50);
  assert.equal(await page.s.execute("return window.innerWidth === screen.width && window.innerHeight === screen.height;"), true,
    "the test runs in full screen");
  // The start button has the focus, so SPACE starts the test as the guide says.
  await page.key("Space");
  await page.waitFind(".test-canvas", "the test canvas");
}

// A test of two trials whose second is answered while another program holds the data file, so
// it ends on the completion-failed stage; `unlock` lets the file go.
async function twoTrialsEndWhileLocked(world) {
  const { session, page, patient } = await setUp(world, shortCentralRt({ practiceCount: 0, count: 2, catchRate: 0 }));
  await fillFormAndBegin(page, { label: "Pre-treatment" });
  await page.untilAfterOnset(0, 300, 4);
  await page.key("Space");
  const unlock = await lockDataFile(world, session);
  await page.untilAfterOnset(1, 300, 4);
  await page.key("Space");
  assert.match(await page.endTitle(), /not saved/);
  return { session, page, patient, unlock };
}

// Another program takes the data file; answers the function that lets it go.
async function lockDataFile(world, session) {
  if (spawnSync("python3", ["--version"]).status !== 0) throw new Skip("python3 is needed to lock the data file");
  const dataFile = ok(await session.invoke("get_data_file_path"));
  const locker = world.spawn("python3", ["-c", LOCK_DATA_FILE, dataFile], { stdio: ["pipe", "pipe", "pipe"] });
  await waitFor("the data file to be locked", () => locker.output.includes("locked"), 10000, 20);
  return async () => {
    locker.stdin.end();
    await locker.exited;
  };
}

async function sessionsOf(session, patientId) {
  return ok(await session.invoke("list_sessions_for_patient", { patientId }));
}

export const cases = [
  {
    name: "test run: a whole test answered by timed keys is stored with the outcomes and times the keys imply",
    async run(world) {
      const shape = { practiceCount: 2, count: 6, catchRate: 0.2 };
      const { session, page, patient } = await setUp(world, shortCentralRt(shape));
      await fillFormAndBegin(page, { label: "Pre-treatment" });

      // One delay per drawn stimulus (practice first); null leaves it unanswered.
      const delays = [320, 280, 300, 90, 420, null, 360, 250];
      const viaX = new Set([2, 4, 6]);
      const lead = 4;
      // The page's clock and this process's share the wall clock, so the moment a key is sent
      // can be stated as a delay after the onset the page drew.
      const pageOrigin = await session.execute("return performance.timeOrigin;");
      const x = xKeyboard(world);
      const sentDelays = [];
      for (let i = 0; i < delays.length; i++) {
        if (delays[i] === null) {
          await page.untilAfterOnset(i, 0, 0);
          sentDelays.push(null);
          continue;
        }
        const onset = await page.untilAfterOnset(i, delays[i], lead);
        sentDelays.push(performance.timeOrigin + performance.now() - (pageOrigin + onset));
        if (viaX.has(i)) x.key("space");
        else await page.key("Space");
      }
      x.close();

      await page.clickText("h1", "Test complete");
      assert.equal(await page.onsetCount(), delays.length, "one stimulus per non-catch trial");

      const frame = await page.framePeriod();
      const [stored] = await sessionsOf(session, patient.id);
      const full = ok(await session.invoke("get_session_with_trials", { id: stored.id }));
      assert.equal(full.status, "completed");
      assert.equal(full.session_label, "pre");
      assert.deepEqual(JSON.parse(full.calibration_json), { screenWidthMm: 530, viewingDistanceCm: 60 });
      assert.deepEqual(Object.keys(JSON.parse(full.environment_json)), ["dpr", "screenPx", "platform"]);
      assert.equal(full.readiness_json, '{"sleptHours":null,"fatigue":2,"notes":""}');
      assert.equal(full.trials.length, 6 + 1, "every measured trial and the catch trial");
      assert.equal(full.trials.filter((t) => t.is_catch).length, 1);

      const measured = delays.slice(shape.practiceCount);
      const sent = sentDelays.slice(shape.practiceCount);
      const answered = full.trials.filter((t) => !t.is_catch);
      answered.forEach((trial, j) => {
        const delay = measured[j];
        const expected = delay === null ? "miss" : delay < 150 ? "anticipation" : "hit";
        assert.equal(trial.outcome, expected, `trial ${trial.trial_index}`);
        if (delay === null) {
          assert.equal(trial.rt_ms, null);
        } else {
          assert.ok(Math.abs(trial.rt_ms - sent[j]) <= 2 * frame,
            `trial ${trial.trial_index}: rt ${trial.rt_ms} ms for a key sent ${sent[j].toFixed(1)} ms after onset ` +
              `(${delay} ms chosen, frame ${frame.toFixed(1)} ms)`);
        }
      });
      for (const t of full.trials.filter((t) => t.is_catch)) {
        assert.equal(t.outcome, "correct");
        assert.equal(t.response_key, null);
      }
      const summary = JSON.parse(full.summary_json);
      assert.equal(summary.nMeasured, 6);
      assert.equal(summary.nMisses, 1);
      assert.equal(summary.nAnticipations, 1);
    },
  },
  {
    name: "test run: Escape pauses and resume restarts the trial; leaving full screen pauses; abort keeps the one trial done",
    async run(world) {
      const { session, page, patient, definition } = await setUp(world, shortCentralRt({ practiceCount: 1, count: 4, catchRate: 0 }));
      await fillFormAndBegin(page, { label: "Interim" });

      // Escape just after the practice stimulus appears.
      await page.untilAfterOnset(0, 50, 0);
      await page.key("Escape");
      await page.waitFind(".pause-dialog", "the pause overlay");
      assert.equal(await page.text(".pause-dialog__message"), null, "an Escape pause has no message");
      const progressBefore = await page.progress();
      await sleep(300);
      const resumedAt = await session.execute("return performance.now();");
      await page.clickText(".pause-dialog .btn", "Resume");
      const again = await page.untilAfterOnset(1, 0, 0);
      assert.ok(again - resumedAt >= definition.timing.fixationMinMs - FRAME_MS,
        `the interrupted trial starts again from its fixation (${again - resumedAt} ms after resume)`);
      assert.equal(await page.progress(), progressBefore, "the interrupted trial is not counted");
      await sleep(280);
      await page.key("Space");

      // Leaving full screen during the first measured trial pauses with the resize message.
      await page.untilAfterOnset(2, 0, 0);
      ok(await session.invoke("plugin:window|set_fullscreen", { value: false }));
      await page.waitFind(".pause-dialog__message", "the resize message");
      assert.match(await page.text(".pause-dialog__message"), /full screen/);
      await page.clickText(".pause-dialog .btn", "Resume");
      await waitFor("the overlay to close", async () => (await page.find(".pause-dialog")) === null);
      assert.equal(await session.execute("return window.innerWidth === screen.width;"), true, "back in full screen");

      // That trial restarts; answer it, then abort during the next one.
      await page.untilAfterOnset(3, 300, 4);
      await page.key("Space");
      await page.untilAfterOnset(4, 40, 0);
      await page.key("Escape");
      await page.clickText(".pause-dialog .btn", "Abort");
      await page.clickText("h1", "Test stopped early");

      const [stored] = await sessionsOf(session, patient.id);
      const full = ok(await session.invoke("get_session_with_trials", { id: stored.id }));
      assert.equal(full.status, "aborted");
      assert.equal(full.session_label, "interim");
      assert.deepEqual(full.trials.map((t) => t.outcome), ["hit"], "the one measured trial completed before the abort");
      assert.equal(JSON.parse(full.summary_json).nMeasured, 1);
    },
  },
  {
    name: "test run: abort during practice leaves no session and the form keeps its entries",
    async run(world) {
      const { session, page, patient } = await setUp(world, shortCentralRt({ practiceCount: 2, count: 4, catchRate: 0 }));
      await fillFormAndBegin(page, { label: "Post-treatment", notes: "New glasses" });
      await page.untilAfterOnset(0, 40, 0);
      await page.key("Escape");
      await page.clickText(".pause-dialog .btn", "Abort");

      await page.waitFind(".new-test .ui-select__trigger", "the form again");
      await waitFor("the empty session to be discarded", async () => (await sessionsOf(session, patient.id)).length === 0);
      assert.equal(await page.text(".new-test .field:nth-of-type(1) .ui-select__value"), "Lovelace, Ada");
      assert.equal(await page.text(".ui-segmented__item--on"), "Post-treatment");
      assert.equal(await session.execute(`return document.querySelector("textarea").value;`), "New glasses");
      assert.equal(await session.execute("return window.innerWidth < screen.width;"), true, "full screen is left");
    },
  },
  {
    name: "test run: a completion refused by a locked data file keeps the trials for the retry",
    async run(world) {
      const { session, page, patient, unlock } = await twoTrialsEndWhileLocked(world);
      assert.match(await page.text(".new-test__code"), /database is locked/);
      assert.match(await page.text(".card"), /2 trial records could not be saved/);

      await unlock();
      await page.clickText(".btn", "Try saving again");
      await page.clickText("h1", "Test complete");
      const [stored] = await sessionsOf(session, patient.id);
      const full = ok(await session.invoke("get_session_with_trials", { id: stored.id }));
      assert.equal(full.status, "completed");
      assert.deepEqual(full.trials.map((t) => t.outcome), ["hit", "hit"]);
    },
  },
  {
    name: "test run: a choice test answered with the arrow keys stores the wrong keys it was given",
    async run(world) {
      const shape = { practiceCount: 1, count: 6 };
      const { session, page, patient } = await setUp(world, shortChoiceRt(shape));
      await fillFormAndBegin(page, { label: "Pre-treatment", protocol: "Short Choice RT" });

      // The practice trial first; the arrow away from the stimulus on two measured trials.
      const wrong = new Set([3, 5]);
      const expected = [];
      for (let i = 0; i < shape.practiceCount + shape.count; i++) {
        await page.untilAfterOnset(i, 350, 4);
        const side = await page.sideOf(i);
        const toward = side === "left" ? "ArrowLeft" : "ArrowRight";
        const away = side === "left" ? "ArrowRight" : "ArrowLeft";
        await page.key(wrong.has(i) ? away : toward);
        if (i >= shape.practiceCount) expected.push(wrong.has(i) ? "wrong_key" : "correct");
      }
      assert.equal(await page.endTitle(), "Test complete");

      const [stored] = await sessionsOf(session, patient.id);
      const full = ok(await session.invoke("get_session_with_trials", { id: stored.id }));
      assert.equal(full.test_type, "choice_rt");
      assert.deepEqual(full.trials.map((t) => t.outcome), expected);
      const keys = full.trials.map((t) => t.response_key);
      assert.ok(keys.every((k) => k === "ArrowLeft" || k === "ArrowRight"), `keys stored: ${keys}`);
      const summary = JSON.parse(full.summary_json);
      assert.equal(summary.nMeasured, 6);
      assert.equal(summary.nWrongKey, 2);
    },
  },
  {
    name: "test run: Abort pressed twice at once saves the test once and shows it as stopped",
    async run(world) {
      const { session, page, patient } = await setUp(world, shortCentralRt({ practiceCount: 0, count: 3, catchRate: 0 }));
      await fillFormAndBegin(page, { label: "Pre-treatment" });
      await page.untilAfterOnset(0, 300, 4);
      await page.key("Space");
      await page.untilAfterOnset(1, 40, 0);
      await page.key("Escape");
      await page.waitFind(".pause-dialog", "the pause overlay");
      // Both presses land while the data file is busy, so the first completion cannot answer yet.
      const unlock = await lockDataFile(world, session);
      await session.execute(`const abort = [...document.querySelectorAll(".pause-dialog .btn")]
                               .find((b) => b.textContent.includes("Abort"));
                             abort.click();
                             abort.click();`);
      await sleep(1000);
      await unlock();
      assert.equal(await page.endTitle(), "Test stopped early");
      await sleep(500);
      assert.equal(await page.text("h1"), "Test stopped early", "a second completion's refusal does not follow");

      const [stored] = await sessionsOf(session, patient.id);
      const full = ok(await session.invoke("get_session_with_trials", { id: stored.id }));
      assert.equal(full.status, "aborted");
      assert.deepEqual(full.trials.map((t) => t.outcome), ["hit"]);
    },
  },
  {
    name: "test run: a retry refused because the session was saved meanwhile shows the test as saved",
    async run(world) {
      const { session, page, patient, unlock } = await twoTrialsEndWhileLocked(world);
      await unlock();

      // As an earlier completion whose answer was lost would have left it: closed, with its trials.
      const [inProgress] = await sessionsOf(session, patient.id);
      assert.equal(inProgress.status, "in_progress");
      const trial = (index) => ({
        session_id: inProgress.id, trial_index: index, is_catch: false, stim_json: "{}",
        onset_ts_ms: 1000, response_key: "Space", rt_ms: 300, outcome: "hit", frame_drops: 0, extra_json: null,
      });
      ok(await session.invoke("complete_session", {
        sessionId: inProgress.id, trials: [trial(0), trial(1)], summaryJson: "{}", status: "completed",
      }));

      await page.clickText(".btn", "Try saving again");
      await page.clickText("h1", "Test complete");
      const full = ok(await session.invoke("get_session_with_trials", { id: inProgress.id }));
      assert.equal(full.status, "completed");
      assert.equal(full.trials.length, 2, "the trials are stored once");
    },
  },
  {
    name: "test run: Begin Test and why it is disabled show without scrolling, and cover no control",
    async run(world) {
      const wide = {
        ...shortCentralRt({ practiceCount: 1, count: 6, catchRate: 0 }),
        testType: "peripheral_rt",
        name: "Wide Peripheral RT",
        layout: { kind: "peripheral", eccentricitiesDeg: [10, 40], sides: ["left", "right"] },
      };
      const { session, page } = await setUp(world, wide);
      await fillForm(page, { label: "Pre-treatment", protocol: "Wide Peripheral RT", notes: "Slept badly" });
      const folder = process.env.E2E_SCREENSHOTS;
      for (const [width, height] of [[1366, 768], [1280, 800]]) {
        await session.command("POST", "/window/rect", { width, height });
        await waitFor(`a ${width}x${height} window`, () =>
          session.execute("return innerWidth === arguments[0] && innerHeight === arguments[1];", [width, height]));
        for (const scroll of ["top", "bottom"]) {
          await session.execute(`const c = document.querySelector(".content"); c.scrollTop = arguments[0] === "top" ? 0 : c.scrollHeight;`, [scroll]);
          await sleep(100);
          const seen = await session.execute(`
            const inView = (el) => { const r = el.getBoundingClientRect(); return r.top >= 0 && r.bottom <= innerHeight && r.width > 0; };
            const start = document.querySelector(".new-test__start");
            const s = start.getBoundingClientRect();
            const covered = [...document.querySelectorAll(".new-test .card:not(.new-test__start) :is(input, textarea, button)")]
              .filter((el) => { const r = el.getBoundingClientRect();
                return r.width > 0 && r.left < s.right && r.right > s.left && r.top < s.bottom && r.bottom > s.top; })
              .map((el) => el.textContent || el.id);
            const begin = [...start.querySelectorAll(".btn")].find((b) => b.textContent.includes("Begin Test"));
            const reason = [...start.querySelectorAll(".error-line")].find((e) => e.textContent.includes("Does not fit"));
            return { begin: !!begin && inView(begin), disabled: !!begin && begin.disabled, reason: !!reason && inView(reason), covered };`);
          const where = `${width}x${height}, scrolled to the ${scroll}`;
          assert.deepEqual(seen, { begin: true, disabled: true, reason: true, covered: [] }, where);
        }
        if (folder) {
          for (const theme of ["light", "dark"]) {
            await session.execute("document.querySelector('.content').scrollTop = 0; document.documentElement.dataset.theme = arguments[0];", [theme]);
            await sleep(300);
            writeFileSync(join(folder, `run-test-${width}x${height}-${theme}.png`), await screenshot(session));
          }
        }
      }
    },
  },
];
