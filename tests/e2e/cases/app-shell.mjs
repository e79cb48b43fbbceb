// The page's frame: the first-run redirect to the calibration wizard, the wizard's own save,
// the guide on F1, and addresses outside the route table.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { sleep, waitFor } from "../lib/harness.mjs";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";
const F1 = "\uE031";

async function find(session, xpath) {
  const found = await session.command("POST", "/elements", { using: "xpath", value: xpath });
  return found.map((e) => e[ELEMENT]);
}

async function one(session, xpath) {
  const [id] = await waitFor(`an element ${xpath}`, async () => {
    const ids = await find(session, xpath);
    return ids.length === 1 ? ids : null;
  });
  return id;
}

async function click(session, xpath) {
  await session.command("POST", `/element/${await one(session, xpath)}/click`, {});
}

async function type(session, xpath, text) {
  const id = await one(session, xpath);
  // WebDriver's clear fires no input event, so a controlled field may put its old text back before
  // the keys arrive and they would append to it: select the text instead and type over it.
  const element = { [ELEMENT]: id };
  await session.execute("arguments[0].focus(); arguments[0].select(); return true;", [element]);
  await session.command("POST", `/element/${id}/value`, { text });
  await waitFor("the typed text", async () => (await session.execute("return arguments[0].value;", [element])) === text, 5000);
}

const button = (label) => `//button[normalize-space()='${label}']`;
const navLink = (label) => `//nav//a[normalize-space()='${label}']`;
const inputLabelled = (start) => `//input[@id=//label[starts-with(normalize-space(),'${start}')]/@for]`;
const radio = (label) => `//button[@role='radio'][normalize-space()='${label}']`;
const heading = (text) => `//h1[normalize-space()='${text}'] | //h2[normalize-space()='${text}']`;

const hash = (session) => session.execute("return location.hash;");

async function expectHash(session, expected) {
  await waitFor(`the address ${expected}`, async () => (await hash(session)) === expected);
}

// Holds for a while: a redirect that comes late must show itself.
async function staysAt(session, expected) {
  await expectHash(session, expected);
  await sleep(400);
  assert.equal(await hash(session), expected);
}

async function storeCalibration(session) {
  const stored = await session.invoke("set_setting", {
    key: "calibration",
    valueJson: '{"screenWidthMm":530,"viewingDistanceCm":60}',
  });
  assert.equal(stored.ok, true, stored.error);
  // The page keeps its first reading for a while; a fresh load reads the stored value.
  await session.execute("window.__beforeReload = true; location.reload();");
  await waitFor("the page again", () =>
    session
      .execute("return !window.__beforeReload && document.readyState === 'complete' && !!document.querySelector('.sidebar');")
      .catch(() => false));
}

async function goTo(session, path) {
  await session.execute(`location.hash = ${JSON.stringify(`#${path}`)};`);
  await expectHash(session, `#${path}`);
}

function xdotool(...args) {
  try {
    execFileSync("xdotool", args, { stdio: "ignore" });
    return true;
  } catch {
    return false;
  }
}

export const cases = [
  {
    name: "frame: first start on an empty data file opens the wizard; back stays there and the guide stays reachable",
    async run(world) {
      const session = await world.launch();
      await expectHash(session, "#/calibration");
      await one(session, heading("Display calibration"));
      await session.command("POST", "/back", {});
      await staysAt(session, "#/calibration");

      await click(session, navLink("Guide"));
      await staysAt(session, "#/help");
      await click(session, navLink("Patients"));
      await staysAt(session, "#/calibration");
      await goTo(session, "/help/calibration-accuracy");
      await staysAt(session, "#/help/calibration-accuracy");
    },
  },
  {
    name: "frame: saving through the wizard's own controls stores the unit at once, then the calibration, and ends the redirects",
    async run(world) {
      const session = await world.launch();
      await one(session, heading("Welcome to Corvanta"));
      await type(session, inputLabelled("Clinic name"), "Eastside Eye Care");
      await click(session, button("Start"));

      await click(session, radio("in"));
      await waitFor("the unit stored", async () => (await session.invoke("get_setting", { key: "unit" })).value === '"in"');
      assert.equal((await session.invoke("get_setting", { key: "calibration" })).value, null);
      await type(session, inputLabelled("Screen width"), "21");
      await click(session, button("Next"));
      await click(session, radio("cm"));
      await type(session, inputLabelled("Viewing distance"), "57");
      await click(session, button("Next"));
      await click(session, button("Save calibration ✓"));
      await one(session, heading("Calibration saved"));

      // 21 in is 533.4 mm; the unit switch back to cm rewrote the field as 53.3, which is what counts.
      assert.equal((await session.invoke("get_setting", { key: "calibration" })).value, '{"screenWidthMm":533,"viewingDistanceCm":57}');
      assert.equal((await session.invoke("get_setting", { key: "clinic" })).value, '{"name":"Eastside Eye Care","logoDataUrl":null}');
      assert.equal((await session.invoke("get_setting", { key: "unit" })).value, '"cm"');

      await click(session, navLink("Patients"));
      await staysAt(session, "#/patients");
      await click(session, navLink("Dashboard"));
      await staysAt(session, "#/");
    },
  },
  {
    name: "frame: F1 opens the guide from any page, the guide included",
    async run(world) {
      const session = await world.launch();
      await storeCalibration(session);
      await goTo(session, "/protocols");
      const press = () =>
        session.command("POST", "/actions", {
          actions: [{ type: "key", id: "keyboard", actions: [{ type: "keyDown", value: F1 }, { type: "keyUp", value: F1 }] }],
        });
      await press();
      await expectHash(session, "#/help");
      await goTo(session, "/help/faq-troubleshooting");
      await press();
      await expectHash(session, "#/help");

      // The same through the real X keyboard and GTK's key handling.
      await goTo(session, "/settings");
      if (xdotool("search", "--onlyvisible", "--name", "^Corvanta$", "windowactivate")) {
        await sleep(200);
        assert.ok(xdotool("key", "F1"), "xdotool key");
        await expectHash(session, "#/help");
      }
    },
  },
  {
    name: "frame: an address outside the route table keeps the chrome with an empty content area",
    async run(world) {
      const session = await world.launch();
      await storeCalibration(session);
      for (const path of ["/no/such/page", "/Patients", "/sessions"]) {
        await goTo(session, path);
        await sleep(300);
        const frame = await session.execute(`return {
          bar: !!document.querySelector(".titlebar"),
          links: Array.from(document.querySelectorAll(".sidebar a")).map((a) => a.textContent),
          content: document.querySelector("main.content").innerHTML,
        };`);
        assert.deepEqual(
          frame,
          { bar: true, links: ["Dashboard", "Patients", "Run Test", "Protocols", "Settings", "Guide"], content: "" },
          path,
        );
      }
    },
  },
];
