// Pieces shared by the timing, start-up and memory benchmarks.
import { spawn, execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { cpus, totalmem } from "node:os";
import { createInterface } from "node:readline";
import { mulberry32 } from "../../tests/e2e/lib/sessions.mjs";

export const protocol = JSON.parse(readFileSync(new URL("./protocol.json", import.meta.url), "utf8"));

/** Renderer settings compared by the display and memory figures; the program draws without compositing. */
export const RENDERERS = [
  { label: "program default (compositing off)", env: {} },
  { label: "compositing on, DMA-BUF renderer off", env: { WEBKIT_DISABLE_COMPOSITING_MODE: "0", WEBKIT_DISABLE_DMABUF_RENDERER: "1" } },
  { label: "compositing on, DMA-BUF renderer (WebKit's own default)", env: { WEBKIT_DISABLE_COMPOSITING_MODE: "0" } },
];

export function machineLine() {
  const model = cpus()[0]?.model.trim() ?? "unknown processor";
  return `machine: ${cpus().length} cores (${model}), ${(totalmem() / 2 ** 30).toFixed(1)} GiB memory`;
}

/** Sorted-copy quantile by nearest rank. */
export function quantile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  if (sorted.length === 0) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(q * sorted.length) - 1))];
}

export function describe(values) {
  const n = values.length;
  const mean = values.reduce((a, b) => a + b, 0) / n;
  const sd = Math.sqrt(values.reduce((a, b) => a + (b - mean) ** 2, 0) / Math.max(1, n - 1));
  return { n, mean, sd, median: quantile(values, 0.5), p99: quantile(values, 0.99), max: Math.max(...values) };
}

export const ms = (value) => (Number.isFinite(value) ? `${value.toFixed(2)} ms` : "—");

/** Delays from stimulus onset to the injected press, spread over 150 to 600 ms. */
export function pressDelays(count, seed = 12) {
  const random = mulberry32(seed);
  return Array.from({ length: count }, () => 150 + random() * 450);
}

/** The XTest helper (bench/timing/inject.c, built by the benchmark script). */
export class Injector {
  constructor(binary) {
    this.child = spawn(binary, [], { stdio: ["pipe", "pipe", "inherit"] });
    this.replies = [];
    this.waiting = [];
    createInterface({ input: this.child.stdout }).on("line", (line) => {
      const [before, after] = line.split(" ").map(Number);
      const next = this.waiting.shift();
      if (next) next({ before, after });
      else this.replies.push({ before, after });
    });
  }

  /** Presses `key` at `atMs` of the system clock; resolves with when the XTest call was made. */
  pressAt(atMs, key = "space") {
    this.child.stdin.write(`${atMs.toFixed(3)} ${key}\n`);
    return new Promise((resolve) => {
      const ready = this.replies.shift();
      if (ready) resolve(ready);
      else this.waiting.push(resolve);
    });
  }

  close() {
    this.child.stdin.end();
  }
}

/**
 * Presses once per trial: waits for the page to report the trial's onset (frame timestamp on the
 * page's clock, and the page's time origin), then presses at onset + delay on the system clock.
 * `nextOnset(i)` resolves with {onsetTs, timeOrigin} of the i-th stimulus; `pageClockOffset`
 * (from clockOffset) puts the page's times on the system clock.
 */
export async function pressAfterOnsets(injector, nextOnset, delays, pageClockOffset) {
  const presses = [];
  for (let i = 0; i < delays.length; i++) {
    const { onsetTs, timeOrigin } = await nextOnset(i);
    const onsetWall = timeOrigin + onsetTs - pageClockOffset;
    const { before, after } = await injector.pressAt(onsetWall + delays[i]);
    presses.push({ onsetTs, injectedDelay: before - onsetWall, xtestMs: after - before, late: before - (onsetWall + delays[i]) });
  }
  return presses;
}

/** The page's clock against the system clock, ms (positive: the page runs ahead). */
export async function clockOffset(session) {
  return session.executeAsync(
    `const done = arguments[0];
     let sum = 0, n = 0;
     const end = performance.now() + 200;
     // Date.now() has whole milliseconds: average over many phases of it.
     while (performance.now() < end) { sum += performance.timeOrigin + performance.now() - Date.now(); n++; }
     done(sum / n - 0.5);`,
  );
}

export function printErrors(label, errors) {
  const d = describe(errors.map(Math.abs));
  const signed = describe(errors);
  console.log(`  ${label}: ${d.n} trials, |error| median ${ms(d.median)}, p99 ${ms(d.p99)}, max ${ms(d.max)}; signed mean ${ms(signed.mean)}, SD ${ms(signed.sd)}`);
  return d;
}

/** Fixation waits (inter-trial interval plus foreperiod) drawn from the protocol's ranges. */
export function fixationWaits(definition, count, seed = 7) {
  const random = mulberry32(seed);
  const { itiMinMs, itiMaxMs, fixationMinMs, fixationMaxMs } = definition.timing;
  return Array.from({ length: count }, () =>
    itiMinMs + random() * (itiMaxMs - itiMinMs) + fixationMinMs + random() * (fixationMaxMs - fixationMinMs));
}

export function processTree(root) {
  const out = execFileSync("ps", ["-e", "-o", "pid=,ppid=,comm="], { encoding: "utf8" });
  const rows = out.trim().split("\n").map((line) => {
    const [pid, ppid, ...comm] = line.trim().split(/\s+/);
    return { pid: Number(pid), ppid: Number(ppid), comm: comm.join(" ") };
  });
  const tree = [];
  const walk = (pid) => {
    for (const row of rows) if (row.ppid === pid) { tree.push(row); walk(row.pid); }
  };
  const self = rows.find((r) => r.pid === root);
  if (self) tree.push(self);
  walk(root);
  return tree;
}
