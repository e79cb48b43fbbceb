// The real window saving a 20 MiB export the way the page saves one: the save dialog (answered
// by the automation seam), then save_binary_file with the bytes as a JSON array of numbers.
// Prints the program's own process peak memory (VmHWM, reset just before the save) over its
// resident memory before the save, against the file's size. Target: at most 6x.
// Usage (under a display): node bench/save_file.window.mjs
import { readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { PROGRAM, childPids, inWorld, sleep, waitFor } from "../tests/e2e/lib/harness.mjs";

const FILE_BYTES = 20 * 1024 * 1024;
const TARGET = 6;

// The program itself among the driver's descendants (not its web or network processes).
function programPid(world) {
  const queue = world.processes.map((p) => p.pid);
  while (queue.length > 0) {
    const pid = queue.shift();
    try {
      if (readFileSync(`/proc/${pid}/comm`, "utf8").trim() === "corvanta") return pid;
    } catch { /* gone */ }
    queue.push(...childPids(pid));
  }
  throw new Error("the program's process was not found");
}

function statusKiB(pid, field) {
  const line = readFileSync(`/proc/${pid}/status`, "utf8").split("\n").find((l) => l.startsWith(`${field}:`));
  return Number(line.split(/\s+/)[1]);
}

const SAVE_SCRIPT = `
  const [size, done] = arguments;
  const ipc = window.__CORVANTA_IPC__;
  (async () => {
    const path = await ipc.invoke("plugin:dialog|save", { options: { defaultPath: "export.pdf" } });
    const bytes = new Uint8Array(size);
    let x = 12345;
    for (let i = 0; i < size; i++) { x = (x * 1103515245 + 12345) >>> 0; bytes[i] = x >>> 24; }
    const started = performance.now();
    await ipc.invoke("save_binary_file", { path, contents: Array.from(bytes) });
    done({ ok: true, ms: performance.now() - started });
  })().catch((e) => done({ ok: false, error: String(e) }));`;

async function saveThroughTheWindow(world) {
  const session = await world.launch(PROGRAM);
  await session.setTimeouts({ script: 120000 });
  const pid = programPid(world);
  // Let the page's start-up commands finish before the baseline is taken.
  await sleep(2000);
  const target = join(world.root, "export.pdf");
  await session.invoke("automation:dialog|queue", { answer: target });
  const before = statusKiB(pid, "VmRSS");
  writeFileSync(`/proc/${pid}/clear_refs`, "5");
  const run = await session.executeAsync(SAVE_SCRIPT, [FILE_BYTES]);
  if (!run.ok) throw new Error(`save_binary_file: ${run.error}`);
  await waitFor("the saved file", () => statSync(target, { throwIfNoEntry: false })?.size === FILE_BYTES, 10000);
  const peak = statusKiB(pid, "VmHWM");
  const growth = (peak - before) * 1024;
  const ratio = growth / FILE_BYTES;
  const ok = ratio <= TARGET;
  console.log(`saving a ${FILE_BYTES / 2 ** 20} MiB export through the window: ${run.ms.toFixed(0)} ms; ` +
    `program process peak ${(peak / 1024).toFixed(0)} MiB, ${(before / 1024).toFixed(0)} MiB before the save, ` +
    `growth ${(growth / 2 ** 20).toFixed(0)} MiB = ${ratio.toFixed(1)}x the file (target at most ${TARGET}x)` +
    `${ok ? "" : "  OVER TARGET"}`);
  return ok;
}

process.exit((await inWorld(saveThroughTheWindow)) ? 0 : 1);
