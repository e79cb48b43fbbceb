// The session results page and the comparison page in the real window, over sessions stored
// through the command client.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { ROOT, Skip, sleep, waitFor } from "../lib/harness.mjs";
import { calibrate, createPatient, open, planTrials, reloadPage, screenshot, storeSession, texts } from "../lib/sessions.mjs";

const SHOTS = join(ROOT, "build", "e2e-screens", "results");

// The figures the tiles must show, worked out here from the trials themselves.
function expectedFigures(trials) {
  const measured = trials.filter((t) => !t.is_catch);
  const rts = measured.filter((t) => (t.outcome === "hit" || t.outcome === "correct") && t.rt_ms !== null).map((t) => t.rt_ms);
  const mean = rts.reduce((a, b) => a + b, 0) / rts.length;
  const sorted = [...rts].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  const median = sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
  const sd = Math.sqrt(rts.reduce((a, v) => a + (v - mean) ** 2, 0) / rts.length);
  const detected = measured.filter((t) => ["hit", "correct", "wrong_key"].includes(t.outcome)).length;
  return { mean, median, sd, detected, measured: measured.length };
}

// Whole numbers as the page rounds them: halves away from zero.
const whole = (v) => Math.sign(v) * Math.round(Math.abs(v)) + 0;

const tileTexts = (session) => texts(session, ".results-page .tile");

async function openResults(session, id) {
  await open(session, `/sessions/${id}`);
  const state = await waitFor(
    "the results page",
    () =>
      session.execute(`
        if (document.querySelector('.results-page .tile')) return 'page';
        if (document.querySelector('[role=alert]')) return 'error';
        if (/coming soon/i.test(document.body.innerText) || document.querySelector('.placeholder')) return 'placeholder';
        return false;`),
    15000,
  );
  if (state === "placeholder") throw new Skip("the results page is not in the route table yet");
  // The page draws its parts one after another; the exports open once all are there.
  if (state === "page") {
    await waitFor("every part of the page", () =>
      session.execute(`return [...document.querySelectorAll('.results-page .page-header__actions button')].every((b) => !b.disabled);`),
    );
  }
  return state;
}

async function prepared(world) {
  const session = await world.launch();
  await calibrate(session);
  await reloadPage(session);
  const patient = await createPatient(session);
  return { session, patient };
}

export const cases = [
  {
    name: "results: the tiles show the recomputed summary and an older stored form is written back",
    async run(world) {
      const { session, patient } = await prepared(world);
      const trials = planTrials("peripheral_rt", 48, 11);
      const older = '{"nMeasured":1,"meanRtMs":999}';
      const stored = await storeSession(session, patient.id, { testType: "peripheral_rt", trials, summaryJson: older });
      assert.equal(await openResults(session, stored.id), "page");

      const f = expectedFigures(trials);
      const tiles = await tileTexts(session);
      assert.deepEqual(tiles.slice(0, 4), [
        `${whole(f.mean)} msMean RT`,
        `${whole(f.median)} msMedian RT`,
        `${whole(f.sd)} msSD`,
        `${f.detected}/${f.measured}Detected`,
      ]);
      assert.equal(tiles.length, 4, "no accuracy tile and no change tile for a peripheral pre session");

      const written = await waitFor("the written-back summary", async () => {
        const r = await session.invoke("get_session_with_trials", { id: stored.id });
        return r.ok && r.value.summary_json !== older ? r.value.summary_json : false;
      });
      const summary = JSON.parse(written);
      assert.deepEqual(Object.keys(summary), [
        "nMeasured", "nHits", "nDetected", "nMisses", "nAnticipations", "nFalseAlarms", "nWrongKey",
        "meanRtMs", "medianRtMs", "sdRtMs", "minRtMs", "maxRtMs", "accuracy", "byEccentricity", "bySide",
      ]);
      assert.equal(summary.meanRtMs, f.mean);
      assert.equal(summary.nMeasured, f.measured);
      assert.equal(written, JSON.stringify(summary), "compact, in key order");

      // A fresh page reads the written text and leaves it as it is.
      await reloadPage(session);
      await openResults(session, stored.id);
      await sleep(500);
      const again = await session.invoke("get_session_with_trials", { id: stored.id });
      assert.equal(again.value.summary_json, written);
      assert.deepEqual((await tileTexts(session)).slice(0, 4), tiles.slice(0, 4));
    },
  },
  {
    name: "results: a post session shows its change against the pre session and opens the comparison",
    async run(world) {
      const { session, patient } = await prepared(world);
      const preTrials = planTrials("peripheral_rt", 48, 5);
      const pre = expectedFigures(preTrials);
      const preStored = await storeSession(session, patient.id, {
        testType: "peripheral_rt",
        trials: preTrials,
        summaryJson: JSON.stringify({ meanRtMs: pre.mean }),
      });
      const postTrials = preTrials.map((t) => (t.outcome === "hit" ? { ...t, rt_ms: t.rt_ms - 40 } : t));
      const post = expectedFigures(postTrials);
      const postStored = await storeSession(session, patient.id, { testType: "peripheral_rt", label: "post", trials: postTrials });
      const improvement = ((pre.mean - post.mean) * 100) / pre.mean;
      const shown = `▲ ${improvement.toFixed(1)}%`;

      await openResults(session, postStored.id);
      await waitFor("the change tile", async () => (await tileTexts(session)).includes(`${shown}Improvement since pre`));
      const href = await session.execute(`return document.querySelector('.results-page a[href*="/compare/"]')?.getAttribute('href') ?? null;`);
      assert.ok(href?.endsWith(`/compare/${preStored.id}/${postStored.id}`), `comparison link ${href}`);

      await session.execute(`document.querySelector('.results-page a[href*="/compare/"]').click(); return true;`);
      const value = await waitFor("the improvement", () =>
        session.execute(`return document.querySelector('.compare-improvement__value')?.textContent ?? false;`),
      );
      assert.equal(value, shown);
      const rows = await texts(session, ".compare-table tbody tr");
      assert.equal(rows[0], `Mean RT${whole(pre.mean)} ms${whole(post.mean)} ms${whole(post.mean) - whole(pre.mean)} ms`);
      await waitFor("the chart of both sessions", () => session.execute(`return document.querySelectorAll('.recharts-bar-rectangle').length >= 6;`));
      mkdirSync(SHOTS, { recursive: true });
      writeFileSync(join(SHOTS, "compare.png"), await screenshot(session));
      await session.execute("document.documentElement.dataset.theme = 'dark'; return true;");
      await sleep(300);
      writeFileSync(join(SHOTS, "compare-dark.png"), await screenshot(session));
      await session.execute("document.documentElement.dataset.theme = 'light'; return true;");

      // The same two sessions the wrong way round are explained, not compared.
      await open(session, `/compare/${postStored.id}/${preStored.id}`);
      const refusal = await waitFor("the refusal", () =>
        session.execute(`return document.querySelector('.compare-refusal')?.textContent ?? false;`),
      );
      assert.match(refusal, /did not take place before/);
      assert.equal(await session.execute(`return document.querySelector('.compare-table') === null;`), true);
    },
  },
  {
    name: "results: an unknown id shows the store's error; damaged stored texts leave out only their own values",
    async run(world) {
      const { session, patient } = await prepared(world);
      assert.equal(await openResults(session, "no-such-session"), "error");
      const line = await texts(session, "[role=alert]");
      assert.equal(line.length, 1);
      assert.match(line[0], /session no-such-session$/);

      const trials = planTrials("peripheral_rt", 24, 2);
      trials[0] = { ...trials[0], stim_json: "{broken", outcome: "hit", rt_ms: 333 };
      trials[1] = { ...trials[1], extra_json: "[[[" };
      const stored = await storeSession(session, patient.id, { testType: "peripheral_rt", trials, summaryJson: "{torn", readinessJson: "{sleptHours:" });
      assert.equal(await openResults(session, stored.id), "page");
      const cells = await texts(session, ".trial-table tbody tr:first-child td");
      assert.deepEqual(cells.slice(0, 3), ["1", "—", "333 ms"]);
      assert.equal((await tileTexts(session))[0], `${whole(expectedFigures(trials).mean)} msMean RT`);
      assert.equal(await session.execute(`return document.querySelectorAll('[role=alert]').length;`), 0);
      assert.equal(await session.execute(`return document.querySelector('.results-readiness') === null;`), true);
    },
  },
  {
    name: "results: each test type shows its own panels",
    async run(world) {
      const { session, patient } = await prepared(world);
      mkdirSync(SHOTS, { recursive: true });
      const expected = {
        peripheral_rt: { bars: true, map: false, sides: true, accuracy: false },
        central_rt: { bars: false, map: false, sides: false, accuracy: false },
        visual_field: { bars: false, map: true, sides: false, accuracy: false },
        choice_rt: { bars: true, map: false, sides: true, accuracy: true },
      };
      for (const [testType, want] of Object.entries(expected)) {
        const stored = await storeSession(session, patient.id, {
          testType,
          trials: planTrials(testType, 60, 3),
          readiness: { sleptHours: 5.5, fatigue: 3, notes: "" },
        });
        await openResults(session, stored.id);
        await waitFor(`the charts of ${testType}`, () =>
          session.execute(`return document.querySelectorAll('.results-page .recharts-surface').length >= 2;`),
        );
        const seen = await session.execute(`
          const titles = [...document.querySelectorAll('.card__title')].map((e) => e.textContent);
          return {
            bars: titles.includes('Reaction time by eccentricity'),
            map: document.querySelectorAll('svg.field-map').length === 2,
            sides: titles.includes('Left and right'),
            accuracy: [...document.querySelectorAll('.tile__label')].some((e) => e.textContent === 'Accuracy'),
          };`);
        assert.deepEqual(seen, want, testType);
        assert.match((await texts(session, ".results-readiness"))[0], /tired, 5\.5 h of sleep/);
        await sleep(300);
        writeFileSync(join(SHOTS, `${testType}.png`), await screenshot(session));
      }
    },
  },
];
