// Starts the real program, one fresh set of HOME/XDG folders per case, under WebKitWebDriver.
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync, chmodSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { newSession } from "./webdriver.mjs";

export const ROOT = new URL("../../../", import.meta.url).pathname;
export const PROGRAM = join(ROOT, "build", "corvanta");
export const PAGE = join(ROOT, "web", "dist");
export const PAGE_ORIGIN = "corvanta://localhost";

export class Skip extends Error {}

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

export async function waitFor(what, probe, timeoutMs = 10000, intervalMs = 100) {
  const deadline = Date.now() + timeoutMs;
  let last;
  while (Date.now() < deadline) {
    last = await probe();
    if (last) return last;
    await sleep(intervalMs);
  }
  throw new Error(`timed out waiting for ${what}`);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export function childPids(pid) {
  try {
    return execFileSync("ps", ["-o", "pid=", "--ppid", String(pid)], { encoding: "utf8" })
      .split("\n").map((s) => Number(s.trim())).filter(Boolean);
  } catch {
    return [];
  }
}

function killTree(pid) {
  for (const child of childPids(pid)) killTree(child);
  try { process.kill(pid, "SIGKILL"); } catch { /* already gone */ }
}

// One case's world: fresh folders, and every process it starts, ended by dispose().
export class CaseWorld {
  constructor() {
    this.root = mkdtempSync(join(tmpdir(), "corvanta-e2e-"));
    const dirs = { HOME: "home", XDG_DATA_HOME: "data", XDG_CACHE_HOME: "cache", XDG_CONFIG_HOME: "config", XDG_RUNTIME_DIR: "runtime" };
    this.env = { ...process.env };
    delete this.env.DBUS_SESSION_BUS_ADDRESS;
    for (const [key, name] of Object.entries(dirs)) {
      const path = join(this.root, name);
      mkdirSync(path, { recursive: true });
      this.env[key] = path;
    }
    chmodSync(this.env.XDG_RUNTIME_DIR, 0o700);
    // A web process writes its GPU shader cache as it ends, which can outlast the case and its folders.
    this.env.MESA_SHADER_CACHE_DISABLE = "true";
    this.appDataDir = join(this.env.XDG_DATA_HOME, "com.corvanta.app");
    this.processes = [];
    this.sessions = [];
    this.adopted = [];
  }

  // A process the case did not start itself (a restarted program), ended with the case.
  adopt(pid) {
    this.adopted.push(pid);
  }

  spawn(command, args, options = {}) {
    const child = spawn(command, args, { env: this.env, stdio: ["ignore", "pipe", "pipe"], ...options });
    child.output = "";
    child.stdout.on("data", (d) => { child.output += d; });
    child.stderr.on("data", (d) => { child.output += d; });
    child.exited = new Promise((resolve) => child.on("exit", (code, signal) => resolve({ code, signal })));
    this.processes.push(child);
    return child;
  }

  // The program under WebKitWebDriver, in automation mode; resolves once its page has the bridge.
  async launch(binary = PROGRAM) {
    const port = await freePort();
    const driver = this.spawn("WebKitWebDriver", [`--port=${port}`]);
    const base = `http://127.0.0.1:${port}`;
    await waitFor("WebKitWebDriver", () => fetch(`${base}/status`).then((r) => r.ok, () => false), 10000);
    const session = await newSession(base, {
      "webkitgtk:browserOptions": { binary, args: ["--automation"] },
    });
    this.sessions.push(session);
    await session.setTimeouts({ script: 15000 });
    await waitFor("the page and its bridge", () =>
      session.execute("return document.readyState === 'complete' && !!window.__CORVANTA_IPC__;").catch(() => false), 15000);
    return session;
  }

  async dispose() {
    for (const session of this.sessions) await session.close();
    await sleep(200);
    for (const child of this.processes) if (child.exitCode === null && child.signalCode === null) killTree(child.pid);
    for (const pid of this.adopted) killTree(pid);
    // WebKit's helper processes may still be writing their caches here for a moment after the
    // program has gone; a folder left behind in the temporary area must not end the whole run.
    for (let attempt = 0; ; attempt++) {
      try {
        rmSync(this.root, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
        return;
      } catch (error) {
        if (attempt === 2) {
          console.log(`      note: could not remove ${this.root}: ${error.code ?? error}`);
          return;
        }
        await sleep(1000);
      }
    }
  }
}

// Runs `part` (a benchmark's step) in a world of its own; false, with the reason and the
// processes' output printed, when it threw.
export async function inWorld(part) {
  const world = new CaseWorld();
  try {
    return await part(world);
  } catch (error) {
    console.log(`  failed: ${error.stack ?? error}`);
    for (const child of world.processes) if (child.output) console.log(child.output);
    return false;
  } finally {
    await world.dispose();
  }
}

// Runs the cases in order and prints one line per case, then "N passed, N failed".
export async function runCases(cases, filter) {
  let passed = 0, failed = 0, skipped = 0;
  for (const { name, run } of cases) {
    if (filter && !name.includes(filter)) continue;
    const world = new CaseWorld();
    const started = Date.now();
    try {
      await run(world);
      passed += 1;
      console.log(`ok    ${name} (${Date.now() - started} ms)`);
    } catch (error) {
      if (error instanceof Skip) {
        skipped += 1;
        console.log(`skip  ${name}: ${error.message}`);
      } else {
        failed += 1;
        console.log(`FAIL  ${name}: ${error.stack ?? error}`);
        for (const child of world.processes) {
          if (child.output) console.log(`      output of ${child.spawnfile}:\n${child.output.replace(/^/gm, "        ")}`);
        }
      }
    } finally {
      await world.dispose();
    }
  }
  if (skipped) console.log(`${skipped} skipped`);
  console.log(`${passed} passed, ${failed} failed`);
  return failed === 0;
}
