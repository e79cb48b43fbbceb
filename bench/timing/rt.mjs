// Reaction-time error of the program's test screen against the peer's, both in WebKitGTK under
// the same X server, with the same real X key presses at the same delays after each onset.
// Usage (under X with a window manager): node rt.mjs <inject binary>   (TIMING_TRIALS, default 200)
import { CaseWorld, waitFor } from "../../tests/e2e/lib/harness.mjs";
import { Injector, clockOffset, machineLine, ms, pressAfterOnsets, pressDelays, printErrors, protocol } from "./lib.mjs";
import { peerErrors } from "./peer.mjs";
import { beginTest, nextOnset, program, seedTestData, storedSessions } from "./program.mjs";

async function ourErrors(injectBinary, trials) {
  const world = new CaseWorld();
  const injector = new Injector(injectBinary);
  try {
    const session = await world.launch(program);
    await session.setTimeouts({ script: 30000 });
    const definition = { ...protocol, trials: { ...protocol.trials, count: trials } };
    const { patient } = await seedTestData(session, definition);
    const offset = await clockOffset(session);
    await beginTest(session, "Check", definition.name);
    const size = await session.execute("return `${innerWidth}x${innerHeight}`;");
    const presses = await pressAfterOnsets(injector, (i) => nextOnset(session, i), pressDelays(trials), offset);
    const [stored] = await waitFor("the stored session", async () => {
      const sessions = await storedSessions(session, patient.id);
      return sessions[0]?.status === "completed" ? sessions : null;
    }, 30000, 200);
    const byOnset = new Map(stored.trials.map((t) => [t.onset_ts_ms, t]));
    const errors = [];
    let missing = 0;
    for (const press of presses) {
      const trial = byOnset.get(press.onsetTs);
      if (typeof trial?.rt_ms !== "number") missing += 1;
      else errors.push(trial.rt_ms - press.injectedDelay);
    }
    return { size, offset, errors, missing, presses };
  } finally {
    injector.close();
    await world.dispose();
  }
}

function report(label, result) {
  console.log(`${label} (${result.size}, page clock ${result.offset.toFixed(2)} ms off the system clock; ` +
    `presses ${ms(Math.max(...result.presses.map((p) => p.late)))} late at most, XTest call ${ms(Math.max(...result.presses.map((p) => p.xtestMs)))} at most)`);
  const d = printErrors(label, result.errors);
  if (result.missing) console.log(`  ${result.missing} of ${result.presses.length} presses not stored`);
  return d;
}

const inject = process.argv[2];
const trials = Number(process.env.TIMING_TRIALS ?? 200);
console.log(machineLine());
console.log(`reaction time: stored RT minus the delay from the onset frame to the XTest press, ${trials} presses at 150-600 ms`);
const peer = report("peer (reference task library, MiniBrowser)", await peerErrors(inject, trials));
const ours = report("ours (test screen, build/corvanta)", await ourErrors(inject, trials));
const ratio = (a, b) => (b > 0 ? (a / b).toFixed(2) : "—");
console.log(`  ratio ours/peer: median ${ratio(ours.median, peer.median)}, p99 ${ratio(ours.p99, peer.p99)}, max ${ratio(ours.max, peer.max)}`);
console.log(`  target: ours below the peer on median, p99 and max (${ours.median < peer.median && ours.p99 < peer.p99 && ours.max < peer.max ? "met" : "NOT met"})`);
