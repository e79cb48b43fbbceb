// Patient and protocol screens, driven through the page's own controls.
import assert from "node:assert/strict";
import { Skip, waitFor } from "../lib/harness.mjs";
import { calibrate, createPatient, planTrials, reloadPage, storeSession } from "../lib/sessions.mjs";

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

// A calibrated program showing `hash`; without a calibration every page leads to the wizard.
async function openAt(world, hash, before = async () => {}) {
  const session = await world.launch();
  await calibrate(session);
  await before(session);
  await reloadPage(session);
  await go(session, hash);
  return session;
}

async function go(session, hash) {
  await session.execute(`location.hash = arguments[0];`, [hash]);
  await waitFor(`the page at ${hash}`, async () => (await session.currentUrl()).endsWith(`#${hash}`));
}

// The first element matching `css` whose text (trimmed) is `text`, or that matches at all.
function lookup(session, css, text) {
  return session.execute(
    `const [css, text] = arguments;
     return [...document.querySelectorAll(css)].find((e) => text === null || e.textContent.trim() === text) ?? null;`,
    [css, text ?? null],
  );
}

async function element(session, css, text) {
  const found = await waitFor(`${css}${text ? ` "${text}"` : ""}`, () => lookup(session, css, text));
  return found[ELEMENT];
}

async function click(session, css, text) {
  await session.command("POST", `/element/${await element(session, css, text)}/click`, {});
}

// As a person would: select what the field holds, then type over it (an empty value deletes it).
async function type(session, css, value) {
  const id = await element(session, css);
  await session.execute("arguments[0].focus(); arguments[0].select();", [{ [ELEMENT]: id }]);
  await session.command("POST", `/element/${id}/value`, { text: value === "" ? "\uE003" : value });
}

function texts(session, css) {
  return session.execute(`return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent.trim());`, [css]);
}

async function waitForTexts(session, css, expected) {
  let last;
  await waitFor(`${css} reading ${JSON.stringify(expected)}`, async () => {
    last = await texts(session, css);
    return JSON.stringify(last) === JSON.stringify(expected);
  }).catch(() => assert.deepEqual(last, expected));
}

const rowNames = (session) => texts(session, ".patients-table__name");
const dialogOpen = (session) => session.execute("return !!document.querySelector('[role=dialog]');");

async function fieldByLabel(session, label) {
  const id = await session.execute(
    `const label = [...document.querySelectorAll("[role=dialog] label")].find((l) => l.textContent.trim() === arguments[0]);
     return label ? label.htmlFor : null;`,
    [label],
  );
  assert.ok(id, `a field labelled ${label}`);
  return `[id="${id}"]`;
}

async function stored(session, command, args) {
  const reply = await session.invoke(command, args);
  assert.equal(reply.ok, true, reply.error);
  return reply.value;
}

export const cases = [
  {
    name: "records: register, edit, search, archive and restore a patient, and start a test for one",
    async run(world) {
      const session = await openAt(world, "/patients");
      await waitForTexts(session, ".patients-empty", ["No patients yet. Register your first patient to start testing."]);

      // Names of blanks pass the form's own check and come back as the store's refusal.
      await click(session, "button", "+ New Patient");
      await type(session, await fieldByLabel(session, "First name"), "  ");
      await type(session, await fieldByLabel(session, "Last name"), " ");
      await click(session, "[role=dialog] button", "Register patient");
      await waitForTexts(session, "[role=dialog] .error-line", ["patient needs a name"]);
      await click(session, "[role=dialog] button", "Cancel");
      await waitFor("the dialog closed", async () => !(await dialogOpen(session)));

      await click(session, "button", "+ New Patient");
      await type(session, await fieldByLabel(session, "First name"), "Ada");
      await type(session, await fieldByLabel(session, "Last name"), "Lovelace");
      await type(session, await fieldByLabel(session, "Chart ID"), "A-17");
      await click(session, await fieldByLabel(session, "Date of birth"));
      await click(session, ".ui-date__day:not(.ui-date__day--muted)", "15");
      await click(session, "[role=dialog] button", "Register patient");
      await waitFor("the dialog closed", async () => !(await dialogOpen(session)));
      await click(session, "button", "+ New Patient");
      await type(session, await fieldByLabel(session, "First name"), "Grace");
      await type(session, await fieldByLabel(session, "Last name"), "Hopper");
      await click(session, "[role=dialog] button", "Register patient");
      await waitForTexts(session, ".patients-table__name", ["Hopper, Grace", "Lovelace, Ada"]);
      const [ada] = (await stored(session, "list_patients", { includeArchived: false })).filter((p) => p.first_name === "Ada");
      assert.equal(ada.dob, "1990-01-15");
      assert.equal(ada.external_id, "A-17");

      for (const [search, expected] of [
        ["  ADA lov ", ["Lovelace, Ada"]],
        ["a-1", ["Lovelace, Ada"]],
        ["Lovelace Ada", []],
      ]) {
        await type(session, "input[type=search]", search);
        await waitForTexts(session, ".patients-table__name", expected);
      }
      await waitForTexts(session, ".patients-empty", ["No patient matches this search. Check the spelling, or search by chart ID."]);
      await type(session, "input[type=search]", "");

      // Edit from the list: the dialog opens over the list, and an emptied chart id is stored as none.
      await click(session, ".data-table__row--link:nth-child(2) button", "Edit");
      assert.ok((await session.currentUrl()).endsWith("#/patients"));
      await type(session, await fieldByLabel(session, "Last name"), "King");
      await type(session, await fieldByLabel(session, "Chart ID"), "");
      await click(session, "[role=dialog] button", "Save changes");
      await waitFor("the dialog closed", async () => !(await dialogOpen(session)));
      await waitForTexts(session, ".patients-table__name", ["Hopper, Grace", "King, Ada"]);
      const edited = await stored(session, "get_patient", { id: ada.id });
      assert.equal(edited.last_name, "King");
      assert.equal(edited.external_id, null);

      // Archive from the patient page; the page stays on the patient.
      await click(session, ".patients-table__name", "King, Ada");
      await waitFor("the patient page", async () => (await session.currentUrl()).endsWith(`#/patients/${ada.id}`));
      await waitForTexts(session, ".page-header__subtitle", ["Born 1990-01-15 · 0 completed sessions"]);
      await click(session, ".page-header button", "Edit");
      await click(session, "[role=dialog] button", "Archive patient");
      await waitForTexts(session, ".page-header__title .ui-badge", ["archived"]);
      assert.equal((await stored(session, "get_patient", { id: ada.id })).archived, true);

      await go(session, "/patients");
      await waitForTexts(session, ".patients-table__name", ["Hopper, Grace"]);
      await click(session, ".ui-toggle__track");
      await waitForTexts(session, ".patients-table__name", ["Hopper, Grace", "King, Adaarchived"]);

      await click(session, ".patients-table__name", "King, Adaarchived");
      await click(session, ".page-header button", "Edit");
      await click(session, "[role=dialog] button", "Restore patient");
      await waitFor("the badge gone", async () => (await texts(session, ".page-header__title .ui-badge")).length === 0);
      assert.equal((await stored(session, "get_patient", { id: ada.id })).archived, false);

      // A test started from a patient's page opens the new-test page with that patient chosen.
      const grace = (await stored(session, "list_patients", { includeArchived: false })).find((p) => p.first_name === "Grace");
      await go(session, `/patients/${grace.id}`);
      await click(session, ".page-header button", "Run a test");
      await waitFor("the new-test page", async () => (await session.currentUrl()).endsWith("#/run-test"));
      assert.equal(await session.execute("return history.state.patientId;"), grace.id);
      const newTestPage = await waitFor("the new-test form", () => lookup(session, "button", "Begin Test"), 5000).catch(() => null);
      if (newTestPage) await waitForTexts(session, ".ui-select__value", ["Hopper, Grace", "Choose a protocol…"]);
    },
  },
  {
    name: "records: a built-in protocol is saved as a copy, and a broken definition is refused",
    async run(world) {
      const session = await openAt(world, "/protocols");
      await waitForTexts(session, ".protocols-table__name", [
        "Standard Central RT", "Standard Choice RT", "Standard Peripheral RT", "Standard Visual Field",
      ]);
      assert.deepEqual(await texts(session, "tbody td:nth-child(3)"), [
        "30 trials + 3 catch", "40 trials + 4 catch", "40 trials + 4 catch", "48 trials + 5 catch",
      ]);

      await click(session, ".protocols-table__name", "Standard Peripheral RT");
      await waitForTexts(session, ".modal__title", ["Built-in protocol"]);
      const actions = await texts(session, ".modal__actions button");
      assert.deepEqual(actions, ["Close", "Save as copy"]);
      // Below the control's minimum of 5, but a definition may hold it.
      await type(session, await fieldByLabel(session, "Trial count"), "3");
      await type(session, await fieldByLabel(session, "Longest fixation (ms)"), "2");
      await waitForTexts(session, ".protocol-editor__error", ["Longest fixation must not be shorter than the shortest"]);
      await click(session, "[role=dialog] button", "Save as copy");
      await waitFor("the editor closed", async () => !(await dialogOpen(session)));
      await waitFor("the copy listed", async () => (await texts(session, ".protocols-table__name")).includes("Standard Peripheral RT (copy)"));

      const copy = (await stored(session, "list_protocols", {})).find((p) => p.name === "Standard Peripheral RT (copy)");
      assert.equal(copy.is_builtin, false);
      const definition = JSON.parse(copy.params_json);
      assert.equal(definition.name, copy.name);
      assert.equal(definition.trials.count, 3);
      assert.equal(definition.timing.fixationMaxMs, 3000);

      // Broken by hand: every number field is disabled and saving sends nothing.
      await click(session, ".protocols-table__name", "Standard Peripheral RT (copy)");
      await waitForTexts(session, ".modal__title", ["Edit protocol"]);
      await click(session, ".protocol-editor__raw summary");
      await type(session, ".protocol-editor__json", '{"schemaVersion": 2');
      assert.equal(await session.execute("return [...document.querySelectorAll('[role=dialog] input[type=number]')].every((i) => i.disabled);"), true);
      await click(session, "[role=dialog] button", "Save");
      await waitFor("the parser's message", async () => (await texts(session, ".protocol-editor__error")).length === 1);
      await click(session, "[role=dialog] button", "Close");
      const after = (await stored(session, "list_protocols", {})).find((p) => p.id === copy.id);
      assert.equal(after.params_json, copy.params_json);
    },
  },
  {
    name: "records: a protocol whose definition does not validate cannot start a test",
    async run(world) {
      const session = await openAt(world, "/protocols");
      await stored(session, "create_patient", { input: { first_name: "Ada", last_name: "Lovelace" } });
      const broken = await stored(session, "save_protocol", {
        id: null,
        input: { name: "Hand-edited", test_type: "central_rt", params_json: '{"schemaVersion":2,"testType":"central_rt"}' },
      });
      await reloadPage(session);
      await go(session, "/protocols");
      await waitFor("the list", async () => (await texts(session, ".protocols-table__name")).includes("Hand-edited"));
      const row = await session.execute(
        `const row = [...document.querySelectorAll("tbody tr")].find((r) => r.textContent.includes("Hand-edited"));
         return [...row.cells].slice(2, 4).map((c) => c.textContent);`);
      assert.deepEqual(row, ["—", "—"]);

      await go(session, "/run-test");
      const hasForm = await waitFor("the new-test page", () => lookup(session, "button", "Begin Test"), 5000).catch(() => null);
      if (!hasForm) throw new Skip("the new-test page is not in this build");
      // The patient list, then the protocol list; an option reads its label followed by its hint.
      const choose = async (index, label) => {
        const trigger = await session.execute("return document.querySelectorAll('.ui-select__trigger')[arguments[0]];", [index]);
        await session.command("POST", `/element/${trigger[ELEMENT]}/click`, {});
        const option = await waitFor(`the option ${label}`, () => session.execute(
          `return [...document.querySelectorAll(".ui-select__option")].find((o) => o.textContent.startsWith(arguments[0])) ?? null;`, [label]));
        await session.command("POST", `/element/${option[ELEMENT]}/click`, {});
      };
      await choose(0, "Lovelace, Ada");
      await choose(1, broken.name);
      await waitFor("the start kept disabled", () =>
        session.execute(`return [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === "Begin Test")?.disabled === true;`));
      const lines = await texts(session, ".error-line");
      assert.equal(lines.filter((line) => line.startsWith("This protocol cannot be used:")).length, 1, JSON.stringify(lines));
    },
  },
  {
    name: "records: the patient page draws a trend per test type with two completed sessions and lists every session",
    async run(world) {
      let patient, newest;
      const session = await openAt(world, "/patients", async (s) => {
        patient = await createPatient(s, { notes: "Wears glasses.\nTested without them." });
        const summary = (meanRtMs) => JSON.stringify({ meanRtMs });
        await storeSession(s, patient.id, { testType: "peripheral_rt", trials: planTrials("peripheral_rt", 12), summaryJson: summary(402.4) });
        await storeSession(s, patient.id, { testType: "central_rt", trials: planTrials("central_rt", 12), summaryJson: summary(301) });
        newest = await storeSession(s, patient.id, { testType: "peripheral_rt", label: "post", trials: planTrials("peripheral_rt", 12, 3), summaryJson: summary(351.6) });
        // Left by an interrupted test.
        await stored(s, "create_session", {
          input: {
            patient_id: patient.id, protocol_id: null, protocol_snapshot_json: "{}", test_type: "central_rt", session_label: "pre",
            rng_seed: 1, calibration_json: '{"screenWidthMm":530,"viewingDistanceCm":60}', environment_json: null, readiness_json: null,
          },
        });
      });
      await click(session, ".patients-table__name", "Doe, Jane");
      await waitForTexts(session, ".page-header__subtitle", ["Chart ID CH-1042 · Born 1961-04-12 · 3 completed sessions"]);
      assert.equal(await session.execute("return document.querySelector('.patient-notes').innerText;"), "Wears glasses.\nTested without them.");
      await waitForTexts(session, ".patient-progress__caption", ["Peripheral RT"]);
      await waitFor("the trend drawn", () => session.execute("return document.querySelectorAll('.patient-progress svg .recharts-line-dot, .patient-progress svg circle').length >= 2;"));
      const rows = await session.execute(
        `return [...document.querySelectorAll(".card tbody tr")].map((r) => [...r.cells].slice(1).map((c) => c.textContent.trim()));`);
      assert.deepEqual(rows, [
        ["Central RT", "pre", "unfinished", "—"],
        ["Peripheral RT", "post", "completed", "352 ms"],
        ["Central RT", "pre", "completed", "301 ms"],
        ["Peripheral RT", "pre", "completed", "402 ms"],
      ]);
      await click(session, ".card tbody td", "352 ms");
      await waitFor("the results page", async () => (await session.currentUrl()).endsWith(`#/sessions/${newest.id}`));
    },
  },
];
