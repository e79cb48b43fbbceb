// The three exports of a finished session, from its results page through the dialog seam: the
// files on disk, read back with poppler's tools and as text.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { Skip, sleep, waitFor } from "../lib/harness.mjs";
import { makeTrials, reloadAt, roughSummary, storeRecords } from "../lib/seed.mjs";
import { calibrate, screenshot } from "../lib/sessions.mjs";

const JANE = { external_id: "C-17", first_name: "Jane", last_name: "Müller", dob: "1990-06-15", notes: "" };
const TIRED = { sleptHours: 5, fatigue: 3, notes: "" };

const exportsReady = (session) => waitFor("the export buttons", () => session.execute(
  "return [...document.querySelectorAll('button')].some((b) => /pdf/i.test(b.textContent) && !b.disabled);"),
15000);

async function openResults(session, sessionId) {
  // Without a calibration every page sends the user to the wizard.
  await calibrate(session);
  await reloadAt(session, `#/sessions/${sessionId}`);
  const found = await exportsReady(session).catch(() => false);
  if (!found) throw new Skip("this build has no session results page with its exports yet");
}

// A short central session of one patient, its results page open; its id.
async function openCentralSession(session) {
  const trials = makeTrials(20);
  const { sessions } = await storeRecords(session, {
    patients: [JANE],
    sessions: [{ patient: 0, test_type: "central_rt", session_label: "pre", status: "completed", trials, summary: roughSummary(trials), readiness: null }],
  });
  await openResults(session, sessions[0].id);
  return sessions[0].id;
}

// Clicks the export whose label matches and waits until none is running.
async function runExport(session, which) {
  const clicked = await session.execute(
    `const which = arguments[0];
     const buttons = [...document.querySelectorAll("button")];
     const pick = {
       pdf: (t) => /pdf/i.test(t),
       extended: (t) => /csv/i.test(t) && /extended/i.test(t),
       compact: (t) => /csv/i.test(t) && !/extended/i.test(t),
     }[which];
     const button = buttons.find((b) => pick(b.textContent));
     if (!button) return false;
     button.click();
     return true;`,
    [which],
  );
  assert.ok(clicked, `a ${which} export button`);
  await sleep(100);
  await waitFor(`the ${which} export to end`, () => session.execute(
    "return [...document.querySelectorAll('button')].filter((b) => /pdf|csv/i.test(b.textContent)).every((b) => !b.disabled);"),
  20000);
}

const PNG = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=";
const LOGOS = {
  png: PNG,
  gif: "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7",
  webp: "data:image/webp;base64,UklGRhoAAABXRUJQVlA4TA0AAAAvAAAAEAcQERGIiP4HAA==",
  svg: `data:image/svg+xml;base64,${Buffer.from('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 90 40"><rect width="90" height="40" fill="#2563eb"/></svg>').toString("base64")}`,
};
const UNREADABLE = {
  "cut-off PNG": PNG.slice(0, 60),
  "text named PNG": `data:image/png;base64,${Buffer.from("Logo: see the letterhead.").toString("base64")}`,
};

const errorLines = (session) =>
  session.execute("return [...document.querySelectorAll('.error-line')].map((e) => e.textContent);");

export const cases = [
  {
    name: "exports: PDF with fonts, figures, notes and pre/post; compact and extended CSV",
    async run(world) {
      const session = await world.launch();
      const pre = makeTrials(40);
      const post = makeTrials(44);
      const { sessions } = await storeRecords(session, {
        patients: [JANE],
        sessions: [
          { patient: 0, test_type: "peripheral_rt", session_label: "pre", status: "completed", trials: pre, summary: roughSummary(pre), readiness: null },
          { patient: 0, test_type: "peripheral_rt", session_label: "post", status: "completed", trials: post, summary: roughSummary(post), readiness: TIRED },
        ],
      });
      const [preSession, postSession] = sessions;
      await openResults(session, postSession.id);
      const folder = process.env.E2E_SCREENSHOTS;
      if (folder) {
        mkdirSync(folder, { recursive: true });
        for (const theme of ["dark", "light"]) {
          await session.execute("document.documentElement.dataset.theme = arguments[0]; return true;", [theme]);
          await sleep(500);
          writeFileSync(join(folder, `results-1280x800-${theme}.png`), await screenshot(session));
        }
      }

      const out = (name) => join(world.root, name);
      for (const [which, file] of [["compact", "compact.csv"], ["extended", "extended.csv"], ["pdf", "report.pdf"]]) {
        await session.invoke("automation:dialog|queue", { answer: out(file) });
        await runExport(session, which);
        await waitFor(`${file} on disk`, () => existsSync(out(file)), 10000);
      }
      assert.deepEqual(await errorLines(session), []);

      const measured = post.filter((t) => !t.is_catch);
      const compact = readFileSync(out("compact.csv"), "utf8").split("\n");
      assert.equal(compact[0], "rt,response,x_pos,y_pos,eccentricity,side,trial_num,participant,age,session_type");
      assert.equal(compact.length, measured.length + 2, "header, one line per measured trial, a final line feed");
      assert.equal(compact.at(-1), "");
      assert.equal(compact[measured.length].split(",")[6], String(measured.length));
      const at = new Date(postSession.started_at);
      const age = at.getFullYear() - 1990 - (at.getMonth() + 1 < 6 || (at.getMonth() + 1 === 6 && at.getDate() < 15) ? 1 : 0);
      assert.ok(compact.slice(1, -1).every((line) => line.endsWith(`,C-17,${age},post`)), "participant, age, label");

      const extended = readFileSync(out("extended.csv"), "utf8").split("\n");
      assert.equal(extended.length, post.length + 2);
      assert.deepEqual(extended.slice(1, -1).map((l) => l.split(",")[0]), post.map((_, i) => String(i)));
      assert.equal(extended.slice(1, -1).filter((l) => l.split(",")[1] === "1").length, post.length - measured.length);

      const requests = (await session.invoke("automation:dialog|requests")).value;
      const pdfName = requests.at(-1).args.options.defaultPath;
      assert.match(pdfName, /^corvanta_C-17_post_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.pdf$/);

      const fonts = execFileSync("pdffonts", [out("report.pdf")], { encoding: "utf8" });
      for (const face of ["Roboto-Regular", "Roboto-Medium"]) {
        assert.match(fonts, new RegExp(`\\+${face}\\s.*\\byes\\s+yes\\b`), `${face} embedded`);
      }
      const text = execFileSync("pdftotext", [out("report.pdf"), "-"], { encoding: "utf8" });
      const hits = measured.filter((t) => t.outcome === "hit").length;
      // The charts are pictures; the report's own lead-in names the improvement.
      assert.match(text, /Improvement in mean reaction time since the pre session: −?\d+\.\d % \((faster|slower)\)/);
      for (const expected of [
        "Müller, Jane", "C-17", "1990-06-15",
        "Mean RT", `${hits} / ${measured.length}`, "Anticipations (faster than 120 ms)",
        "Points to review", "5 h",
        "Pre/post comparison", `Pre session (${preSession.started_at.slice(0, 10)})`,
      ]) {
        assert.ok(text.includes(expected), `the report shows ${expected}`);
      }
      // The panels are captured at the printed width and given back their own.
      assert.equal(await session.execute("return [...document.querySelectorAll('.chart-panel, .side-grid')].every((e) => e.style.width === '');"), true);

      // Made from the dark theme, the report looks the same: the pictures are recoloured for paper.
      await session.execute("document.documentElement.dataset.theme = 'dark';");
      await session.invoke("automation:dialog|queue", { answer: out("report-dark.pdf") });
      await runExport(session, "pdf");
      await waitFor("report-dark.pdf on disk", () => existsSync(out("report-dark.pdf")), 10000);
      assert.deepEqual(await errorLines(session), []);
      if (folder) {
        for (const file of ["report.pdf", "report-dark.pdf"]) copyFileSync(out(file), join(folder, `exports-${file}`));
      }
    },
  },
  {
    name: "exports: a cancelled dialog is silent, a failed write names its error and leaves no file",
    async run(world) {
      const session = await world.launch();
      const sessionId = await openCentralSession(session);

      await session.invoke("automation:dialog|queue", { answer: null });
      await runExport(session, "compact");
      assert.deepEqual(await errorLines(session), []);

      const nowhere = join(world.root, "no-such-folder", "report.pdf");
      await session.invoke("automation:dialog|queue", { answer: nowhere });
      await runExport(session, "pdf");
      const lines = await waitFor("the error line", async () => {
        const found = await errorLines(session);
        return found.length > 0 && found;
      });
      assert.match(lines[0], /io error: /);
      assert.equal(existsSync(nowhere), false);
    },
  },
  {
    name: "exports: every logo kind the settings take prints in the report; an unreadable one is left out and named",
    async run(world) {
      const session = await world.launch();
      const sessionId = await openCentralSession(session);

      // The engine itself decides what the chooser takes: whole pictures of each kind, and
      // neither a cut-off PNG nor text.
      const decodes = (url) =>
        session.execute("const i = new Image(); i.src = arguments[0]; return i.decode().then(() => true, () => false);", [url]);
      for (const [kind, url] of Object.entries(LOGOS)) assert.equal(await decodes(url), true, `${kind} decodes`);
      for (const [kind, url] of Object.entries(UNREADABLE)) assert.equal(await decodes(url), false, `${kind} is refused`);

      const pictures = async (logo, file) => {
        await session.invoke("set_setting", { key: "clinic", valueJson: JSON.stringify({ name: "Lakeside", logoDataUrl: logo }) });
        await reloadAt(session, `#/sessions/${sessionId}`);
        await exportsReady(session);
        await session.invoke("automation:dialog|queue", { answer: join(world.root, file) });
        await runExport(session, "pdf");
        await waitFor(`${file} on disk`, () => existsSync(join(world.root, file)), 10000);
        assert.deepEqual(await errorLines(session), [], file);
        if (process.env.E2E_SCREENSHOTS) copyFileSync(join(world.root, file), join(process.env.E2E_SCREENSHOTS, `logo-${file}`));
        const list = execFileSync("pdfimages", ["-list", join(world.root, file)], { encoding: "utf8" });
        const notice = await session.execute("return document.querySelector('.results-notice')?.textContent ?? null;");
        return { images: list.split("\n").filter((line) => /^\s*\d+\s+\d+\s+image\b/.test(line)).length, notice };
      };

      const without = await pictures(null, "none.pdf");
      assert.equal(without.notice, null);
      const failures = [];
      for (const [kind, url] of Object.entries(LOGOS)) {
        const found = await pictures(url, `${kind}.pdf`);
        failures.push(...(found.images === without.images + 1 && found.notice === null ? [] : [`${kind}: ${JSON.stringify(found)}`]));
      }
      assert.deepEqual(failures, [], "every logo kind is in its report");
      const damaged = await pictures(UNREADABLE["cut-off PNG"], "damaged.pdf");
      assert.equal(damaged.images, without.images);
      assert.match(damaged.notice ?? "", /without the clinic logo/);
    },
  },
];
