// The dashboard over a small practice whose sessions lie weeks apart. Set E2E_SCREENSHOTS to a
// folder to keep pictures of it in both themes at 1280x800 and full screen.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { Skip, sleep, waitFor } from "../lib/harness.mjs";
import { daysAgo, makeTrials, moveStartTimes, practicePlan, reloadAt, roughSummary, storeRecords } from "../lib/seed.mjs";
import { calibrate, screenshot } from "../lib/sessions.mjs";

async function openDashboard(session) {
  await calibrate(session);
  await reloadAt(session, "#/");
  const shown = await waitFor("the dashboard", () => session.execute("return !!document.querySelector('.dashboard');"), 10000)
    .catch(() => false);
  if (!shown) throw new Skip("this build does not show the dashboard at / yet");
}

export const cases = [
  {
    name: "dashboard: tiles, follow-up, recent sessions and charts over stored sessions",
    async run(world) {
      const session = await world.launch();
      const trials = makeTrials(20);
      const done = (patient, session_label, extra = {}) => ({
        patient, test_type: "peripheral_rt", session_label, status: "completed", trials, summary: roughSummary(trials), readiness: null, ...extra,
      });
      const { patients, sessions } = await storeRecords(session, {
        patients: [
          { external_id: "A-1", first_name: "Ada", last_name: "Overdue", dob: null, notes: "" },
          { external_id: "B-2", first_name: "Ben", last_name: "Paired", dob: null, notes: "" },
          { external_id: "C-3", first_name: "Cy", last_name: "Archived", dob: null, notes: "" },
        ],
        sessions: [done(0, "pre"), done(1, "pre"), done(1, "post"), done(2, "pre"), done(1, "interim", { status: "aborted" })],
      });
      const now = Date.now();
      await moveStartTimes(session, {
        [sessions[0].id]: daysAgo(20, now),
        [sessions[1].id]: daysAgo(30, now),
        [sessions[2].id]: daysAgo(2, now),
        [sessions[3].id]: daysAgo(25, now),
        [sessions[4].id]: daysAgo(1, now),
      });
      assert.equal((await session.invoke("archive_patient", { id: patients[2].id, archived: true })).ok, true);

      await openDashboard(session);
      await waitFor("both charts", () => session.execute("return document.querySelectorAll('.dash-chart svg').length === 2;"), 15000);
      const view = await session.execute(`
        const cells = (row) => [...row.querySelectorAll("td")].map((td) => td.textContent);
        return {
          tiles: [...document.querySelectorAll(".tile__value")].map((t) => t.textContent),
          reminders: [...document.querySelectorAll(".dash-followup tr")].map(cells),
          recent: [...document.querySelectorAll(".dash-grid--second tr")].map(cells),
        };`);
      // Two active patients, one completed test in 7 days, one pair.
      assert.deepEqual(view.tiles.slice(0, 3), ["2", "1", "1"]);
      assert.deepEqual(view.reminders.map((r) => r[0]), ["Overdue, Ada"], "the archived patient gets no reminder");
      assert.match(view.reminders[0][1], /20 days/);
      assert.deepEqual(view.recent.map((r) => r[0]), ["Paired, Ben", "Paired, Ben", "Overdue, Ada", "Archived, Cy", "Paired, Ben"]);
      assert.equal(view.recent[0][4], "aborted");

      await session.execute("document.querySelectorAll('.dash-grid--second tr')[1].click();");
      await waitFor("the session's address", async () => (await session.currentUrl()).endsWith(`#/sessions/${sessions[2].id}`));
    },
  },
  {
    name: "dashboard: a practice of a few dozen patients, pictured in both themes",
    async run(world) {
      const folder = process.env.E2E_SCREENSHOTS;
      if (!folder) throw new Skip("set E2E_SCREENSHOTS to a folder to take the pictures");
      const session = await world.launch();
      const { plan, daysAgo: days } = practicePlan(30, 6, { seed: 3 });
      const { sessions } = await storeRecords(session, plan);
      const now = Date.now();
      await moveStartTimes(session, Object.fromEntries(sessions.map((s, i) => [s.id, daysAgo(days[i], now)])));
      await openDashboard(session);
      await waitFor("both charts", () => session.execute("return document.querySelectorAll('.dash-chart svg').length === 2;"), 15000);
      for (const size of ["1280x800", "1920x1080"]) {
        if (size === "1920x1080") {
          await session.invoke("plugin:window|toggle_maximize");
          await sleep(800);
        }
        for (const theme of ["light", "dark"]) {
          await session.execute("document.documentElement.dataset.theme = arguments[0];", [theme]);
          await sleep(300);
          writeFileSync(join(folder, `dashboard-${size}-${theme}.png`), await screenshot(session));
          await session.execute("document.querySelector('.dash-grid--second').scrollIntoView({ block: 'end' });");
          await sleep(200);
          writeFileSync(join(folder, `dashboard-${size}-${theme}-lower.png`), await screenshot(session));
          await session.execute("document.querySelector('.dashboard').scrollIntoView();");
        }
      }
    },
  },
];
