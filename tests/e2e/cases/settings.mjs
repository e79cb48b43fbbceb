// The settings screen's data actions and theme, and the update banner against a loopback HTTPS
// server with a certificate authority and a signing key of the test's own.
import assert from "node:assert/strict";
import { createHash, generateKeyPairSync, randomBytes, sign } from "node:crypto";
import { execFileSync } from "node:child_process";
import { chmodSync, copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { join } from "node:path";
import { PROGRAM, ROOT, sleep, waitFor } from "../lib/harness.mjs";
import { screenshot } from "../lib/sessions.mjs";

const PYTHON = existsSync("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
const HTTPS_SERVER = join(ROOT, "tests", "unit", "updater", "https_server.py");
const RELEASE_MARKER = ".corvanta-release";
const TARGET = { x64: "linux-x86_64", arm64: "linux-aarch64" }[process.arch];
const CALIBRATION = '{"screenWidthMm":530,"viewingDistanceCm":60}';

// ---- driving the page ----

const pageText = (session) => session.execute("return document.body.innerText;");

function waitForText(session, text, timeoutMs = 10000) {
  return waitFor(`"${text}" on the page`, async () => (await pageText(session)).includes(text), timeoutMs);
}

// Clicks the button or link whose text is exactly `label`, once it is there and enabled.
async function click(session, label) {
  await waitFor(`the "${label}" control`, () =>
    session.execute(
      `const el = [...document.querySelectorAll("button, a")].find((b) => b.textContent.trim() === arguments[0]);
       if (!el || el.disabled) return false;
       el.click();
       return true;`,
      [label],
    ),
  );
}

async function typeInto(session, css, text) {
  const found = await session.command("POST", "/element", { using: "css selector", value: css });
  await session.command("POST", `/element/${Object.values(found)[0]}/value`, { text });
}

// Loaded afresh, so the page's cache holds what the case stored through the bridge.
async function openSettings(session) {
  // The old document carries a mark, so its last moments are not taken for the new one; the
  // call's answer may be lost to the reload it starts.
  await session.execute("window.__beforeReload = true; location.reload(); return true;").catch(() => {});
  await waitFor("the reloaded page", () =>
    session.execute("return !window.__beforeReload && document.readyState === 'complete' && !!window.__CORVANTA_IPC__;")
      .catch(() => false));
  await session.execute("location.hash = '#/settings'; return true;");
  await waitFor("the settings page", () => session.execute("return !!document.querySelector('.settings-page');"), 15000);
}

async function patientNames(session) {
  const listed = await session.invoke("list_patients", { includeArchived: true });
  assert.equal(listed.ok, true, listed.error);
  return listed.value.map((p) => `${p.first_name} ${p.last_name}`);
}

// ---- the program's window and its restarts ----

function windowPid() {
  try {
    const ids = execFileSync("xdotool", ["search", "--onlyvisible", "--name", "^Corvanta$"], { encoding: "utf8" });
    return execFileSync("xdotool", ["getwindowpid", ids.split("\n")[0]], { encoding: "utf8" }).trim();
  } catch {
    return "";
  }
}

// The page asked for a restart: a fresh program takes over the window. It is not under WebDriver,
// so it is ended, and the program is launched again to be driven.
async function relaunchAfterRestart(world, before) {
  const after = await waitFor("the restarted program", () => {
    const pid = windowPid();
    return pid && pid !== before ? pid : "";
  }, 20000);
  process.kill(Number(after), "SIGTERM");
  await waitFor("the restarted program to end", () => !existsSync(`/proc/${after}/status`) ||
    readFileSync(`/proc/${after}/status`, "utf8").includes("zombie"));
  return world.launch();
}

// ---- signed packages and their server ----

function base64(bytes) {
  return Buffer.from(bytes).toString("base64");
}

// An Ed25519 key in minisign's forms: the configured public key, and .minisig texts.
function signingKey() {
  const { publicKey, privateKey } = generateKeyPairSync("ed25519");
  const raw = Buffer.from(publicKey.export({ format: "jwk" }).x, "base64url");
  const keyId = randomBytes(8);
  const idText = Buffer.from(keyId).reverse().toString("hex").toUpperCase();
  const keyLine = base64(Buffer.concat([Buffer.from("Ed"), keyId, raw]));
  const publicFile = `untrusted comment: minisign public key ${idText}\n${keyLine}\n`;
  return {
    config: base64(publicFile),
    sign(bytes) {
      const signature = sign(null, createHash("blake2b512").update(bytes).digest(), privateKey);
      const trusted = "timestamp:1798700000\tfile:package.zip\tversion:0.2.0";
      const global = sign(null, Buffer.concat([signature, Buffer.from(trusted)]), privateKey);
      const line = base64(Buffer.concat([Buffer.from("ED"), keyId, signature]));
      return `untrusted comment: signature from minisign secret key\n${line}\n` +
        `trusted comment: ${trusted}\n${base64(global)}\n`;
    },
  };
}

// A release package: a zip of the program folder. Its "corvanta" records how it was started.
function releasePackage(folder) {
  const zip = join(folder, "package.zip");
  const program = '#!/bin/sh\necho "$@" > "$(dirname "$0")/started-with"\n';
  execFileSync(PYTHON, ["-c", `
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    info = zipfile.ZipInfo("corvanta"); info.external_attr = 0o100755 << 16
    z.writestr(info, sys.argv[2])
    z.writestr(zipfile.ZipInfo("${RELEASE_MARKER}"), "")
    z.writestr(zipfile.ZipInfo("guide.txt"), "new in 0.2.0")
`, zip, program]);
  return readFileSync(zip);
}

async function startServer(world) {
  const root = join(world.root, "served");
  const state = join(world.root, "server-state");
  mkdirSync(root);
  mkdirSync(state);
  // The server stops when its standard input closes, so it stays open.
  const server = world.spawn(PYTHON, [HTTPS_SERVER, root, state], { stdio: ["pipe", "pipe", "pipe"] });
  const port = await waitFor("the HTTPS server", () => /^(\d+)\n/.exec(server.output)?.[1], 15000);
  return { root, url: (name) => `https://127.0.0.1:${port}/${name}`, caFile: join(state, "ca.pem") };
}

function closedPort() {
  return new Promise((resolve) => {
    const probe = createServer();
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// The program copied into a release folder of its own, pointed at the test's server and key.
async function launchInstalled(world, { endpoint, caFile, key }) {
  const install = join(world.root, "install");
  mkdirSync(install);
  copyFileSync(PROGRAM, join(install, "corvanta"));
  chmodSync(join(install, "corvanta"), 0o755);
  writeFileSync(join(install, RELEASE_MARKER), "");
  Object.assign(world.env, {
    CORVANTA_UPDATE_ENDPOINT: endpoint,
    CORVANTA_UPDATE_CA_FILE: caFile ?? "",
    CORVANTA_UPDATE_PUBKEY: key.config,
  });
  const session = await world.launch(join(install, "corvanta"));
  await session.invoke("set_setting", { key: "calibration", valueJson: CALIBRATION });
  await openSettings(session);
  return { session, install };
}

function offer(server, packageBytes, signature) {
  writeFileSync(join(server.root, "package.zip"), packageBytes);
  writeFileSync(join(server.root, "latest.json"), JSON.stringify({
    version: "0.2.0",
    notes: "Clearer results.",
    pub_date: "2027-01-05T10:00:00Z",
    platforms: { [TARGET]: { url: server.url("package.zip"), signature: base64(signature) } },
  }));
  return server.url("latest.json");
}

const toastText = (session) => session.execute("const t = document.querySelector('.update-toast'); return t ? t.innerText : null;");

// With E2E_SCREENSHOTS set, the offered update in both themes.
async function pictureBanner(session) {
  const folder = process.env.E2E_SCREENSHOTS;
  if (!folder) return;
  for (const theme of ["light", "dark"]) {
    await session.execute("document.documentElement.dataset.theme = arguments[0];", [theme]);
    await sleep(300);
    writeFileSync(join(folder, `update-banner-${theme}.png`), await screenshot(session));
  }
}

export const cases = [
  {
    name: "settings: back up, erase (restart, empty, on the wizard), restore the backup (the patient is back)",
    async run(world) {
      let session = await world.launch();
      assert.equal((await session.invoke("set_setting", { key: "calibration", valueJson: CALIBRATION })).ok, true);
      assert.equal((await session.invoke("create_patient", { input: { first_name: "Ada", last_name: "Byron" } })).ok, true);
      await openSettings(session);

      const backup = join(world.root, "clinic-backup.db");
      await session.invoke("automation:dialog|queue", { answer: backup });
      await click(session, "Back up now");
      await waitForText(session, "The backup was saved.");
      assert.ok(existsSync(backup), "the backup file exists");
      const requests = (await session.invoke("automation:dialog|requests")).value;
      assert.match(requests[0].args.options.defaultPath, /^corvanta-backup-\d{4}-\d{2}-\d{2}\.db$/);

      await click(session, "Erase all data…");
      await typeInto(session, ".settings-phrase", "ERASE");
      const before = await waitFor("the window", windowPid);
      await click(session, "Erase everything");
      session = await relaunchAfterRestart(world, before);
      await waitFor("the calibration wizard", async () => (await session.currentUrl()).endsWith("#/calibration"));
      assert.deepEqual(await patientNames(session), []);
      assert.ok(readdirSync(world.appDataDir).some((f) => /^corvanta-before-erase-.*\.db$/.test(f)), "safety copy");

      // The wizard stands before every other page until a calibration is stored again.
      await session.invoke("set_setting", { key: "calibration", valueJson: CALIBRATION });
      await openSettings(session);
      await session.invoke("automation:dialog|queue", { answer: backup });
      await click(session, "Restore…");
      await waitForText(session, backup);
      const erased = await waitFor("the window", windowPid);
      await click(session, "Restore and restart");
      session = await relaunchAfterRestart(world, erased);
      assert.deepEqual(await patientNames(session), ["Ada Byron"]);
    },
  },
  {
    name: "settings: restoring a file that is not a backup says so in the dialog and changes nothing",
    async run(world) {
      const session = await world.launch();
      await session.invoke("set_setting", { key: "calibration", valueJson: CALIBRATION });
      await session.invoke("create_patient", { input: { first_name: "Ada", last_name: "Byron" } });
      await openSettings(session);
      const notes = join(world.root, "notes.txt");
      writeFileSync(notes, "not a database at all\n".repeat(200));
      await session.invoke("automation:dialog|queue", { answer: notes });
      const pid = await waitFor("the window", windowPid);
      await click(session, "Restore…");
      await click(session, "Restore and restart");
      await waitFor("the refusal in the dialog", () =>
        session.execute(`const d = document.querySelector("[role=dialog]");
                         return !!d && d.innerText.includes("that file is not a Corvanta backup");`));
      assert.deepEqual(await patientNames(session), ["Ada Byron"]);
      assert.equal(windowPid(), pid, "no restart");
      assert.equal(readFileSync(notes, "utf8"), "not a database at all\n".repeat(200));
    },
  },
  {
    name: "settings: choosing the dark theme applies it at once and stores it",
    async run(world) {
      const session = await world.launch();
      await session.invoke("set_setting", { key: "calibration", valueJson: CALIBRATION });
      await openSettings(session);
      const background = () => session.execute("return getComputedStyle(document.body).backgroundColor;");
      assert.equal(await background(), "rgb(246, 248, 250)");
      await session.execute("document.querySelector('[role=radio][aria-checked=false]').click(); return true;");
      await waitFor("the dark palette", async () => (await background()) === "rgb(15, 23, 42)");
      assert.equal(await session.execute("return document.documentElement.dataset.theme;"), "dark");
      await waitFor("the stored theme", async () => (await session.invoke("get_setting", { key: "theme" })).value === '"dark"');
    },
  },
  {
    name: "update banner: nothing shown without a newer version or with an unreachable endpoint",
    async run(world) {
      const server = await startServer(world);
      const key = signingKey();
      writeFileSync(join(server.root, "latest.json"), JSON.stringify({ version: "0.1.0", platforms: {} }));
      let { session } = await launchInstalled(world, { endpoint: server.url("latest.json"), caFile: server.caFile, key });
      // The banner's own check has long answered once a later one has.
      assert.deepEqual(await session.invoke("plugin:updater|check"), { ok: true, value: null });
      await sleep(300);
      assert.equal(await toastText(session), null);

      await session.close();
      await sleep(500);
      world.env.CORVANTA_UPDATE_ENDPOINT = `https://127.0.0.1:${await closedPort()}/latest.json`;
      session = await world.launch(join(world.root, "install", "corvanta"));
      await openSettings(session);
      assert.deepEqual(await session.invoke("plugin:updater|check"), { ok: false, error: "the update server could not be reached" });
      await sleep(300);
      assert.equal(await toastText(session), null);
    },
  },
  {
    name: "update banner: a newer version is offered, installed into the release folder, and the restart starts it",
    async run(world) {
      const server = await startServer(world);
      const key = signingKey();
      const bytes = releasePackage(world.root);
      const endpoint = offer(server, bytes, key.sign(bytes));
      const { session, install } = await launchInstalled(world, { endpoint, caFile: server.caFile, key });
      await waitFor("the offer", async () => (await toastText(session))?.includes("0.2.0"));
      await pictureBanner(session);
      await click(session, "Install update");
      await waitFor("the restart offer", async () => (await toastText(session))?.includes("installed."));
      assert.equal(readFileSync(join(install, "guide.txt"), "utf8"), "new in 0.2.0");
      assert.ok(existsSync(join(install, RELEASE_MARKER)));
      assert.deepEqual(readdirSync(world.root).filter((f) => f.startsWith(".corvanta-update-")), [], "no staging left");

      // The page goes away with the old program, perhaps before the click's answer.
      await click(session, "Restart now").catch(() => {});
      const started = await waitFor("the new program", () =>
        existsSync(join(install, "started-with")) && readFileSync(join(install, "started-with"), "utf8"), 15000);
      assert.match(started, /--automation/);
    },
  },
  {
    name: "update banner: a tampered package is refused and the program folder stays as it was",
    async run(world) {
      const server = await startServer(world);
      const key = signingKey();
      const bytes = releasePackage(world.root);
      const tampered = Buffer.from(bytes);
      tampered[tampered.indexOf("new in 0.2.0")] ^= 0x20;
      const endpoint = offer(server, tampered, key.sign(bytes));
      const { session, install } = await launchInstalled(world, { endpoint, caFile: server.caFile, key });
      const program = readFileSync(join(install, "corvanta"));
      await waitFor("the offer", async () => (await toastText(session))?.includes("0.2.0"));
      await pictureBanner(session);
      await click(session, "Install update");
      await waitFor("the refusal", async () => (await toastText(session))?.includes(
        "The update could not be installed: the update's signature does not match the downloaded file"));
      assert.deepEqual(readdirSync(install).sort(), [RELEASE_MARKER, "corvanta"].sort());
      assert.ok(readFileSync(join(install, "corvanta")).equals(program), "the program is unchanged");
      await click(session, "Dismiss");
      await waitFor("the banner gone", async () => (await toastText(session)) === null);
    },
  },
];
