// The shell: the embedded page and its policy, the bridge and its grants, single instance,
// the fatal start-up dialog.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { chmodSync, copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { PAGE, PAGE_ORIGIN, PROGRAM, Skip, sleep, waitFor } from "../lib/harness.mjs";

const NEEDS_COMMANDS = "needs the command layer";

function bundleFile() {
  const html = readFileSync(join(PAGE, "index.html"), "utf8");
  return join(PAGE, html.match(/<script[^>]*src="([^"]+)"/)[1]);
}

function stylesheetPath() {
  const html = readFileSync(join(PAGE, "index.html"), "utf8");
  return html.match(/<link[^>]*rel="stylesheet"[^>]*href="([^"]+)"/)[1];
}

function hashSource(path) {
  return `'sha256-${createHash("sha256").update(readFileSync(path)).digest("base64")}'`;
}

// fetch() inside the page, answered by the program's own scheme.
function pageFetch(session, path) {
  return session.executeAsync(
    `const [path, done] = arguments;
     fetch(path).then(async (r) => {
       const bytes = new Uint8Array(await r.arrayBuffer());
       let binary = "";
       for (const b of bytes) binary += String.fromCharCode(b);
       done({ status: r.status, type: r.headers.get("content-type"), policy: r.headers.get("content-security-policy"), body: btoa(binary) });
     }, (e) => done({ error: String(e) }));`,
    [path],
  );
}

function skipWithoutCommands(reply, command) {
  if (!reply.ok && reply.error === `Command ${command} not found`) throw new Skip(NEEDS_COMMANDS);
}

function xdotool(...args) {
  try {
    return execFileSync("xdotool", args, { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] }).trim();
  } catch {
    return "";
  }
}

export const cases = [
  {
    name: "the page loads and a program command round-trips against a real data file",
    async run(world) {
      const session = await world.launch();
      assert.equal(await session.execute("return document.title;"), "Corvanta");
      assert.equal(await session.execute("return !!document.getElementById('root');"), true);
      const created = await session.invoke("create_patient", { input: { first_name: "Ada", last_name: "Byron" } });
      skipWithoutCommands(created, "create_patient");
      assert.equal(created.ok, true, created.error);
      assert.equal(created.value.first_name, "Ada");
      const listed = await session.invoke("list_patients", { includeArchived: false });
      assert.equal(listed.ok, true, listed.error);
      assert.deepEqual(listed.value.map((p) => p.id), [created.value.id]);
      // Key order of records survives the bridge.
      const keys = await session.executeAsync(
        `const done = arguments[0];
         window.__CORVANTA_IPC__.invoke("list_patients", { includeArchived: false }).then((l) => done(Object.keys(l[0])));`);
      assert.equal(keys[0], "id");
      assert.ok(existsSync(join(world.appDataDir, "corvanta.db")), "the data file exists");
      const unknown = await session.invoke("no_such_command", {});
      assert.deepEqual(unknown, { ok: false, error: "Command no_such_command not found" });
    },
  },
  {
    name: "a served page carries the policy with the bundle's hash and an inline script is blocked",
    async run(world) {
      const session = await world.launch();
      const page = await pageFetch(session, "/");
      const expected =
        "default-src 'self'; script-src 'self' " + hashSource(bundleFile()) +
        "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; font-src 'self' data:; " +
        "connect-src 'self' ipc: http://ipc.localhost";
      assert.equal(page.policy, expected);
      const blocked = await session.executeAsync(
        `const done = arguments[0];
         let violation = null;
         document.addEventListener("securitypolicyviolation", (e) => { violation = e.violatedDirective; });
         const script = document.createElement("script");
         script.textContent = "window.__inlineRan = true;";
         document.head.appendChild(script);
         setTimeout(() => done({ ran: window.__inlineRan === true, violation }), 200);`,
      );
      assert.equal(blocked.ran, false);
      assert.match(blocked.violation ?? "", /^script-src/);
    },
  },
  {
    name: "plugin:window|set_fullscreen succeeds and plugin:window|set_size is refused",
    async run(world) {
      const session = await world.launch();
      const on = await session.invoke("plugin:window|set_fullscreen", { value: true });
      assert.deepEqual(on, { ok: true, value: null });
      await waitFor("full screen", async () => (await session.invoke("plugin:window|is_fullscreen")).value === true);
      await waitFor("the page covering the screen", () =>
        session.execute("return window.innerWidth === screen.width && window.innerHeight === screen.height;"));
      assert.equal((await session.invoke("plugin:window|set_fullscreen", { value: false })).ok, true);
      await waitFor("full screen left", async () => (await session.invoke("plugin:window|is_fullscreen")).value === false);
      const refused = await session.invoke("plugin:window|set_size", { value: { width: 10, height: 10 } });
      assert.equal(refused.ok, false);
      assert.match(refused.error, /plugin:window\|set_size/);
      assert.match(refused.error, /not allowed/);
      const size = await session.invoke("plugin:window|inner_size");
      assert.deepEqual(size.value, { width: 1280, height: 800 });
    },
  },
  {
    name: "window operations, resize notifications and the shell plugins answer the page",
    async run(world) {
      const session = await world.launch();
      await session.execute(
        `window.__resizes = [];
         window.__CORVANTA_IPC__.listen("window:resized", (e) => window.__resizes.push(e.payload));`);
      assert.equal((await session.invoke("plugin:window|is_maximized")).value, false);
      assert.equal((await session.invoke("plugin:window|toggle_maximize")).ok, true);
      await waitFor("maximised", async () => (await session.invoke("plugin:window|is_maximized")).value === true);
      await waitFor("a resize notification", () => session.execute("return window.__resizes.length > 0;"));
      assert.equal((await session.invoke("plugin:window|unmaximize")).ok, true);
      await waitFor("restored", async () => (await session.invoke("plugin:window|is_maximized")).value === false);
      assert.equal((await session.invoke("plugin:window|is_decorated")).value, false);
      assert.equal((await session.invoke("plugin:window|title")).value, "Corvanta");

      // Outside the opener's four patterns nothing is opened.
      const file = await session.invoke("plugin:opener|open_url", { url: "file:///etc/passwd" });
      assert.deepEqual(file, { ok: false, error: "not allowed to open url file:///etc/passwd" });
      const fsCall = await session.invoke("plugin:fs|read_text_file", { path: "/etc/passwd" });
      assert.deepEqual(fsCall, { ok: false, error: "forbidden path: /etc/passwd" });

      // The dialog plugin answers from the test's queue in automation mode.
      assert.equal((await session.invoke("automation:dialog|queue", { answer: "/tmp/report.pdf" })).ok, true);
      const saved = await session.invoke("plugin:dialog|save", {
        options: { defaultPath: "report.pdf", filters: [{ name: "PDF", extensions: ["pdf"] }] },
      });
      assert.deepEqual(saved, { ok: true, value: "/tmp/report.pdf" });
      const requests = await session.invoke("automation:dialog|requests");
      assert.equal(requests.value[0].command, "save");
      assert.equal(requests.value[0].args.options.defaultPath, "report.pdf");

      // Logging at Info: an Info record reaches the log file, a Debug record does not.
      await session.invoke("plugin:log|log", { level: 3, message: "info from the page" });
      await session.invoke("plugin:log|log", { level: 2, message: "debug from the page" });
      const log = readFileSync(join(world.appDataDir, "logs", "Corvanta.log"), "utf8");
      assert.match(log, /\[INFO\] info from the page/);
      assert.doesNotMatch(log, /debug from the page/);
    },
  },
  {
    name: "/ and /patients serve the page and the stylesheet is byte-identical to the built file",
    async run(world) {
      const session = await world.launch();
      const index = readFileSync(join(PAGE, "index.html"));
      for (const path of ["/", "/patients", "/index.html", "/patients/"]) {
        const answer = await pageFetch(session, path);
        assert.equal(answer.status, 200, `${path}: ${Buffer.from(answer.body ?? "", "base64")}`);
        assert.equal(answer.type, "text/html", path);
        assert.ok(Buffer.from(answer.body, "base64").equals(index), `${path} serves index.html`);
      }
      const css = stylesheetPath();
      const sheet = await pageFetch(session, css);
      assert.equal(sheet.type, "text/css");
      assert.equal(sheet.policy, null);
      assert.ok(Buffer.from(sheet.body, "base64").equals(readFileSync(join(PAGE, css))), "stylesheet bytes");
      const script = await pageFetch(session, "/" + bundleFile().slice(PAGE.length + 1));
      assert.equal(script.type, "text/javascript");
      // A path that climbs out of the table is refused, not answered with the page.
      const escape = await pageFetch(session, "/..%2f..%2fetc%2fpasswd");
      assert.equal(escape.status, 404);
      assert.match(Buffer.from(escape.body, "base64").toString(), /refused asset path/);
      assert.match(await session.currentUrl(), new RegExp(`^${PAGE_ORIGIN}/`));
    },
  },
  {
    name: "a second launch exits 0 and focuses the first",
    async run(world) {
      const session = await world.launch();
      assert.equal((await session.invoke("plugin:window|minimize")).ok, true);
      await waitFor("minimised", async () => (await session.invoke("plugin:window|is_minimized")).value === true);
      const second = world.spawn(PROGRAM, ["--second"]);
      const { code } = await Promise.race([second.exited, sleep(10000).then(() => ({ code: "timeout" }))]);
      assert.equal(code, 0, second.output);
      await waitFor("restored", async () => (await session.invoke("plugin:window|is_minimized")).value === false);
      await waitFor("focused", async () => (await session.invoke("plugin:window|is_focused")).value === true);
      assert.equal(xdotool("search", "--onlyvisible", "--name", "^Corvanta$").split("\n").filter(Boolean).length, 1, "one window");
    },
  },
  {
    name: "plugin:process|restart starts the program afresh",
    async run(world) {
      const session = await world.launch();
      const windowPid = () => {
        const id = xdotool("search", "--onlyvisible", "--name", "^Corvanta$").split("\n")[0];
        return id ? xdotool("getwindowpid", id) : "";
      };
      const before = await waitFor("the window", windowPid);
      // The call never answers: the page goes away with the process.
      await session.execute("window.__CORVANTA_IPC__.invoke('plugin:process|restart', {}); return true;").catch(() => {});
      const after = await waitFor("the restarted window", () => {
        const pid = windowPid();
        return pid && pid !== before ? pid : "";
      }, 15000);
      world.adopt(Number(after));
      assert.ok(!existsSync(`/proc/${before}/cmdline`) || readFileSync(`/proc/${before}/stat`, "utf8").includes(") Z"),
                "the first process ended");
      // The fresh copy is the running instance: a further launch hands over to it.
      const again = world.spawn(PROGRAM, []);
      const { code } = await Promise.race([again.exited, sleep(10000).then(() => ({ code: "timeout" }))]);
      assert.equal(code, 0);
    },
  },
  {
    name: "a restart whose program file cannot start answers the failure and this instance stays the running one",
    async run(world) {
      const copy = join(world.root, "corvanta");
      copyFileSync(PROGRAM, copy);
      chmodSync(copy, 0o755);
      const session = await world.launch(copy);
      chmodSync(copy, 0o644);
      const restart = await session.invoke("plugin:process|restart", {});
      assert.equal(restart.ok, false);
      assert.match(restart.error, /^restart failed: .+/);
      // A later launch still finds this instance, hands over and ends.
      assert.equal((await session.invoke("plugin:window|minimize")).ok, true);
      await waitFor("minimised", async () => (await session.invoke("plugin:window|is_minimized")).value === true);
      const later = world.spawn(PROGRAM, []);
      const { code } = await Promise.race([later.exited, sleep(10000).then(() => ({ code: "timeout" }))]);
      assert.equal(code, 0, later.output);
      await waitFor("restored", async () => (await session.invoke("plugin:window|is_minimized")).value === false);
      assert.equal(xdotool("search", "--onlyvisible", "--name", "^Corvanta$").split("\n").filter(Boolean).length, 1, "one window");
    },
  },
  {
    name: "an unavailable data_location shows the dialog and exits 1",
    async run(world) {
      mkdirSync(world.appDataDir, { recursive: true });
      writeFileSync(join(world.appDataDir, "data_location"), join(world.root, "unplugged-drive") + "\n");
      const program = world.spawn(PROGRAM, []);
      let dialog = "";
      const deadline = Date.now() + 15000;
      while (!dialog && Date.now() < deadline && program.exitCode === null) {
        dialog = xdotool("search", "--name", "^Corvanta data unavailable$");
        if (!dialog) await sleep(100);
      }
      if (!dialog && program.exitCode === null) throw new Skip(NEEDS_COMMANDS);
      assert.ok(dialog, `the dialog shows (program ended with ${program.exitCode})`);
      assert.equal(program.exitCode, null, "the program waits for the dialog");
      // The start-up hook runs after window main exists.
      assert.ok(xdotool("search", "--onlyvisible", "--name", "^Corvanta$"), "window main is open behind the dialog");
      const id = dialog.split("\n")[0];
      xdotool("windowactivate", "--sync", id);
      xdotool("key", "--clearmodifiers", "Return");
      const { code } = await Promise.race([program.exited, sleep(10000).then(() => ({ code: "timeout" }))]);
      assert.equal(code, 1);
      assert.ok(!existsSync(join(world.root, "unplugged-drive", "corvanta.db")), "no new data file");
      assert.ok(!existsSync(join(world.appDataDir, "corvanta.db")), "the default folder was not used");
    },
  },
];
