// The peer's reaction-time error: the reference task library in WebKitGTK's MiniBrowser, with
// real X key presses injected at known delays after each stimulus onset.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize } from "node:path";
import { CaseWorld, sleep, waitFor } from "../../tests/e2e/lib/harness.mjs";
import { newSession } from "../../tests/e2e/lib/webdriver.mjs";
import { Injector, clockOffset, fixationWaits, pressAfterOnsets, pressDelays, protocol } from "./lib.mjs";

const MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const ROOT = new URL("./peer/", import.meta.url).pathname;
const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".json": "application/json" };

// Serves only files under peer/, on loopback.
function serve() {
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname)).replace(/^\/+/, "");
    if (path.startsWith("..")) return response.writeHead(404).end();
    try {
      const body = await readFile(join(ROOT, path || "index.html"));
      response.writeHead(200, { "Content-Type": TYPES[extname(path || ".html")] ?? "application/octet-stream" }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

export async function peerErrors(injectBinary, trials) {
  const server = await serve();
  const world = new CaseWorld();
  const injector = new Injector(injectBinary);
  try {
    const port = 9500 + Math.floor(Math.random() * 400);
    world.spawn("WebKitWebDriver", [`--port=${port}`]);
    const base = `http://127.0.0.1:${port}`;
    await waitFor("WebKitWebDriver", () => fetch(`${base}/status`).then((r) => r.ok, () => false), 10000);
    const session = await newSession(base, { "webkitgtk:browserOptions": { binary: MINIBROWSER, args: ["--automation"] } });
    world.sessions.push(session);
    await session.setTimeouts({ script: 30000 });
    await session.navigate(`http://127.0.0.1:${server.address().port}/index.html`);
    await waitFor("the peer page", () => session.execute("return document.readyState === 'complete' && !!window.timingPeer;"), 10000);
    // The browser's own full-screen key: the driver's full-screen command does not reach it.
    await injector.pressAt(0, "F11");
    await waitFor("full screen", () => session.execute("return innerWidth === screen.width && innerHeight === screen.height;"), 5000);
    await sleep(500);
    const size = await session.execute("return `${innerWidth}x${innerHeight}`;");
    const offset = await clockOffset(session);

    await session.execute("window.timingPeer.run(arguments[0], arguments[1], (data) => { window.peerData = data; });", [protocol, fixationWaits(protocol, trials)]);
    const presses = await pressAfterOnsets(injector, (i) => session.executeAsync("window.timingPeer.onset(arguments[0], arguments[1]);", [i]), pressDelays(trials), offset);
    const data = await waitFor("the peer's data", () => session.execute("return window.peerData ?? null;"), 10000, 50);
    const errors = [];
    let missing = 0;
    for (const [i, press] of presses.entries()) {
      const rt = data[i]?.rt;
      if (typeof rt !== "number") missing += 1;
      else errors.push(rt - press.injectedDelay);
    }
    return { size, offset, errors, missing, presses };
  } finally {
    injector.close();
    server.close();
    await world.dispose();
  }
}

