// The page's entry bundle and the time from program start to the first interactive page.
// Run under an X display (bench/page_start.sh starts one). Prints each figure beside its target
// and exits 1 when one is over it.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { brotliCompressSync, gzipSync } from "node:zlib";
import { CaseWorld, PAGE, PROGRAM, waitFor } from "../tests/e2e/lib/harness.mjs";

// The entry must not carry code that only later screens use (charts, the PDF builder).
const ENTRY_GZIP_TARGET_KB = 200;
const START_TARGET_MS = 2500;
const RUNS = 5;

const kb = (bytes) => (bytes / 1024).toFixed(1);

function entrySizes() {
  const html = readFileSync(join(PAGE, "index.html"), "utf8");
  const files = [...html.matchAll(/<script[^>]*src="([^"]+)"|<link[^>]*rel="stylesheet"[^>]*href="([^"]+)"/g)].map(
    (m) => m[1] ?? m[2],
  );
  let raw = 0, gzip = 0, brotli = 0;
  for (const file of files) {
    const bytes = readFileSync(join(PAGE, file));
    raw += bytes.length;
    gzip += gzipSync(bytes, { level: 9 }).length;
    brotli += brotliCompressSync(bytes).length;
  }
  return { files, raw, gzip, brotli };
}

// One launch: from asking the driver to start the program until the first screen answers a click.
async function startOnce() {
  const world = new CaseWorld();
  try {
    const started = Date.now();
    const session = await world.launch();
    await waitFor("an interactive first page", () =>
      session.execute("return !!document.querySelector('.sidebar a') && !!document.querySelector('main.content button');"),
      20000, 10);
    const wall = Date.now() - started;
    const page = await session.execute("return Math.round(performance.now());");
    return { wall, page };
  } finally {
    await world.dispose();
  }
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const sizes = entrySizes();
console.log(`entry bundle (${sizes.files.join(", ")}): ${kb(sizes.raw)} KiB, gzip ${kb(sizes.gzip)} KiB, brotli ${kb(sizes.brotli)} KiB`);
console.log(`  target: gzip at most ${ENTRY_GZIP_TARGET_KB} KiB (ratio ${(sizes.gzip / 1024 / ENTRY_GZIP_TARGET_KB).toFixed(2)})`);

await startOnce(); // warms the disk cache and WebKit's own caches
const runs = [];
for (let i = 0; i < RUNS; i++) runs.push(await startOnce());
const wall = median(runs.map((r) => r.wall));
const page = median(runs.map((r) => r.page));
console.log(`program start to first interactive page (warm, median of ${RUNS}, ${PROGRAM}):`);
console.log(`  ${wall} ms from launch (includes the driver's own start-up), ${page} ms of it inside the page`);
console.log(`  target: at most ${START_TARGET_MS} ms from launch (ratio ${(wall / START_TARGET_MS).toFixed(2)})`);

process.exit(sizes.gzip / 1024 <= ENTRY_GZIP_TARGET_KB && wall <= START_TARGET_MS ? 0 : 1);
