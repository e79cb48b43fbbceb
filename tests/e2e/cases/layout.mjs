// Layout in the real window at the common laptop sizes: nothing that stays in view while the page
// scrolls may lie over a control.
import assert from "node:assert/strict";
import { sleep, waitFor } from "../lib/harness.mjs";
import { calibrate, createPatient, open, reloadPage } from "../lib/sessions.mjs";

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

// Runs `look` at each window size in each theme, naming the combination for messages.
async function inEachLook(session, look) {
  for (const [width, height] of WINDOW_SIZES) {
    await setWindowSize(session, width, height);
    for (const theme of ["light", "dark"]) {
      await session.execute("document.documentElement.dataset.theme = arguments[0]; return true;", [theme]);
      await look(`${width}x${height} ${theme}`);
    }
  }
}

const clickButton = (session, label) =>
  session.execute(
    "const b = [...document.querySelectorAll('button')].find((e) => e.textContent.trim() === arguments[0]); b.click(); return true;",
    [label],
  );

export const cases = [
  {
    name: "calibration wizard: at 1280x800 and 1366x768 nothing kept in view covers a control, in either theme",
    async run(world) {
      const session = await world.launch();
      await inEachLook(session, async (where) => {
        await open(session, "/settings");
        await open(session, "/calibration");
        await waitFor("the wizard", () => session.execute("return !!document.querySelector('.calib');"));
        const steps = [["welcome", "Start"], ["screen", "Next"], ["distance", "Next"], ["verify", null]];
        for (const [step, next] of steps) {
          await sleep(150);
          const covered = await session.execute(COVERED);
          assert.deepEqual(covered, [], `${where}, step ${step}`);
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
      await inEachLook(session, async (where) => {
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
      });
    },
  },
];
