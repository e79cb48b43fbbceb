// Layout in the real window at the common laptop sizes: nothing that stays in view while the page
// scrolls may lie over a control.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { sleep, waitFor } from "../lib/harness.mjs";
import { calibrate, createPatient, open, planTrials, reloadPage, storeSession } from "../lib/sessions.mjs";

export const WINDOW_SIZES = [
  [1280, 800],
  [1366, 768],
];

export async function setWindowSize(session, width, height) {
  await session.command("POST", "/window/rect", { width, height });
  await waitFor(`a ${width}x${height} window`, () =>
    session.execute("return window.innerWidth === arguments[0] && window.innerHeight === arguments[1];", [width, height]));
}

// For each scroll position of the page's scrolling area (top, middle, bottom): every visible part
// of a control that an element of fixed or sticky position (not its own ancestor) covers.
const COVERED = `
  const controls = [...document.querySelectorAll("button, input, select, textarea, a[href], [role=slider], .calib-ruler__card")];
  const scroller = [...document.querySelectorAll("*")].find((e) => e.scrollHeight > e.clientHeight + 1 && getComputedStyle(e).overflowY === "auto");
  const pinned = () => [...document.querySelectorAll("*")].filter((e) => ["fixed", "sticky"].includes(getComputedStyle(e).position));
  const found = [];
  const positions = scroller ? [0, 0.5, 1].map((f) => f * (scroller.scrollHeight - scroller.clientHeight)) : [0];
  for (const top of positions) {
    if (scroller) scroller.scrollTop = top;
    const view = scroller ? scroller.getBoundingClientRect() : { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
    for (const over of pinned()) {
      const a = over.getBoundingClientRect();
      if (a.width === 0 || a.height === 0) continue;
      for (const control of controls) {
        if (over.contains(control) || control.contains(over)) continue;
        const b = control.getBoundingClientRect();
        const w = Math.min(a.right, b.right, view.right) - Math.max(a.left, b.left, view.left);
        const h = Math.min(a.bottom, b.bottom, view.bottom) - Math.max(a.top, b.top, view.top);
        if (w > 0 && h > 0) found.push(over.className + " over " + (control.getAttribute("aria-label") || control.textContent.trim() || control.className) + " at scroll " + Math.round(top));
      }
    }
  }
  if (scroller) scroller.scrollTop = 0;
  return found;
`;

// The window's picture as the X server shows it. The driver's own screenshot never answers on
// some pages (the patient list among them) under Xvfb.
async function windowPicture(session, file) {
  const { x, y, width, height } = await session.command("GET", "/window/rect");
  execFileSync("import", ["-window", "root", "-crop", `${width}x${height}+${x}+${y}`, "+repage", file]);
}

// Runs `look` at each window size in each theme, naming the combination for messages. With
// E2E_SCREENSHOTS set to a folder, `picture(name)` writes the window there.
async function inEachLook(session, look) {
  const folder = process.env.E2E_SCREENSHOTS;
  for (const [width, height] of WINDOW_SIZES) {
    await setWindowSize(session, width, height);
    for (const theme of ["light", "dark"]) {
      await session.execute("document.documentElement.dataset.theme = arguments[0]; return true;", [theme]);
      const where = `${width}x${height} ${theme}`;
      const picture = async (name) => {
        if (!folder) return;
        await sleep(200);
        await windowPicture(session, join(folder, `${name}-${width}x${height}-${theme}.png`));
      };
      await look(where, picture);
    }
  }
}

const clickButton = (session, label) =>
  waitFor(`the ${label} button`, () =>
    session.execute(
      "const b = [...document.querySelectorAll('button')].find((e) => e.textContent.trim() === arguments[0]); b?.click(); return !!b;",
      [label],
    ));

export const cases = [
  {
    name: "calibration wizard: at 1280x800 and 1366x768 nothing kept in view covers a control, in either theme",
    async run(world) {
      const session = await world.launch();
      await inEachLook(session, async (where, picture) => {
        // Leave for the guide (which a first run may open) and come back, so each look starts afresh.
        await open(session, "/help");
        await waitFor("the wizard to close", () => session.execute("return !document.querySelector('.calib');"));
        await open(session, "/calibration");
        await waitFor("the wizard's first step", () =>
          session.execute("return [...document.querySelectorAll('.calib button')].some((b) => b.textContent.trim() === 'Start');"));
        const steps = [["welcome", "Start"], ["screen", "Next"], ["distance", "Next"], ["verify", null]];
        for (const [step, next] of steps) {
          await sleep(150);
          const covered = await session.execute(COVERED);
          assert.deepEqual(covered, [], `${where}, step ${step}`);
          if (step === "screen") await picture("calibration-screen");
          if (next) await clickButton(session, next);
        }
      });
    },
  },
  {
    name: "patient list: a long unbroken name is cut short with the whole name on hover, and every column stays in view",
    async run(world) {
      const session = await world.launch();
      await calibrate(session);
      const first = "Maximilianatheodorawilhelmina";
      const last = "Vanderbiltsworthingtonshireconstantinopolousdottirwolfeschlegelstein";
      await createPatient(session, { first_name: first, last_name: last, external_id: "CH-2026-000000000000000000001" });
      await createPatient(session, { first_name: "Zoë", last_name: "Núñez", external_id: null });
      await reloadPage(session);
      await inEachLook(session, async (where, picture) => {
        await open(session, "/");
        await open(session, "/patients");
        await waitFor("the list", () => session.execute("return document.querySelectorAll('.data-table tbody tr').length === 2;"));
        const view = await session.execute(`
          const wrap = document.querySelector(".data-table-wrap");
          const cell = [...document.querySelectorAll("tbody td")].find((e) => e.textContent.startsWith("Vander"));
          const name = cell.querySelector("[title]") ?? cell;
          const edits = [...document.querySelectorAll(".data-table button")].map((b) => b.getBoundingClientRect());
          return {
            sideways: wrap.scrollWidth - wrap.clientWidth,
            title: name.title,
            cut: name.scrollWidth > name.clientWidth,
            editsInside: edits.every((r) => r.right <= wrap.getBoundingClientRect().right && r.right <= innerWidth),
          };
        `);
        assert.equal(view.sideways, 0, `${where}: the table scrolls sideways`);
        assert.equal(view.title, `${last}, ${first}`, where);
        assert.equal(view.cut, true, `${where}: the name is shown cut short`);
        assert.equal(view.editsInside, true, `${where}: the Edit buttons are in view`);
        await picture("patient-list");
      });
    },
  },
  {
    name: "per-trial chart: the trial axis labels stay inside the chart and apart, for short and long sessions",
    async run(world) {
      const session = await world.launch();
      await calibrate(session);
      await reloadPage(session);
      const patient = await createPatient(session);
      const stored = [];
      for (const count of [8, 37, 152, 600]) {
        stored.push([count, await storeSession(session, patient.id, { testType: "central_rt", trials: planTrials("central_rt", count, 5) })]);
      }
      await inEachLook(session, async (where, picture) => {
        for (const [count, { id }] of stored) {
          await open(session, "/");
          await open(session, `/sessions/${id}`);
          const labels = await waitFor(`the per-trial chart of ${count} trials`, () =>
            session.execute(`
              const card = [...document.querySelectorAll(".card")].find((c) => c.querySelector(".card__title")?.textContent === "Reaction time per trial");
              const svg = card?.querySelector("svg.recharts-surface");
              const ticks = svg ? [...svg.querySelectorAll(".recharts-xAxis-tick-labels .recharts-cartesian-axis-tick-value")] : [];
              if (ticks.length < 2) return false;
              const box = svg.getBoundingClientRect();
              return ticks.map((t) => {
                const r = t.getBoundingClientRect();
                return { text: t.textContent, left: r.left - box.left, right: r.right - box.left, width: box.width };
              });`),
          );
          const what = `${where}, ${count} trials (${labels.map((l) => l.text).join(" ")})`;
          assert.equal(labels[0].text, "1", what);
          for (const l of labels) assert.ok(l.left >= 0 && l.right <= l.width, `${what}: "${l.text}" leaves the chart`);
          const sorted = [...labels].sort((a, b) => a.left - b.left);
          for (let i = 1; i < sorted.length; i++) {
            assert.ok(sorted[i].left - sorted[i - 1].right >= 6, `${what}: "${sorted[i - 1].text}" and "${sorted[i].text}" meet`);
          }
          if (count === 152) {
            await session.execute(`
              const title = [...document.querySelectorAll(".card__title")].find((t) => t.textContent === "Reaction time per trial");
              title.scrollIntoView({ block: "center" });
              return true;`);
            await picture("per-trial-chart");
          }
        }
      });
    },
  },
];
