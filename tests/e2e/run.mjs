// Runs every case file in cases/ (each exports `cases`: [{name, run(world)}]), in name order.
// Usage: node run.mjs [text]   runs only the cases whose name contains the text.
import { readdirSync } from "node:fs";
import { runCases } from "./lib/harness.mjs";

const folder = new URL("./cases/", import.meta.url);
const all = [];
for (const file of readdirSync(folder).filter((f) => f.endsWith(".mjs")).sort()) {
  const module = await import(new URL(file, folder));
  all.push(...module.cases);
}
const ok = await runCases(all, process.argv[2]);
process.exit(ok ? 0 : 1);
