// The page's own security in the real window: the policy blocks script that is not the bundle,
// shell commands outside the grants are refused, the opener keeps to its four patterns, and
// pages of other origins never reach the bridge.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { PAGE_ORIGIN, sleep } from "../lib/harness.mjs";

// Each snippet tries to run code that is not the page's bundle; none may set window.__ran.
const FOREIGN_SCRIPTS = {
  "an inline script element": `const s = document.createElement("script"); s.textContent = "window.__ran = 1"; document.head.appendChild(s);`,
  "an inline event handler": `const i = document.createElement("img"); i.setAttribute("onerror", "window.__ran = 1"); i.src = "/missing.png"; document.body.appendChild(i);`,
  "eval": `try { eval("window.__ran = 1"); } catch (e) {}`,
  "new Function": `try { new Function("window.__ran = 1")(); } catch (e) {}`,
  "setTimeout with a string": `try { setTimeout("window.__ran = 1", 0); } catch (e) {}`,
  "a data: script": `const s = document.createElement("script"); s.src = "data:text/javascript,window.__ran=1"; document.head.appendChild(s);`,
  "a javascript: frame": `const f = document.createElement("iframe"); f.src = "javascript:parent.__ran = 1"; document.body.appendChild(f);`,
};
// Refused inside the frame, so the frame's document hears of it, not the page's.
const FRAME_SCRIPT = `const f = document.createElement("iframe"); f.srcdoc = "<script>parent.__ran = 1<\/script>"; document.body.appendChild(f);`;

// Real shell commands that no grant of window main names, and near misses of granted ones.
const UNGRANTED = [
  ...["set_size", "set_position", "set_title", "hide", "show", "center", "set_decorations", "set_resizable",
    "set_min_size", "set_max_size", "set_icon", "set_focus", "set_skip_taskbar", "set_cursor_icon",
    "set_cursor_position", "set_cursor_visible", "set_ignore_cursor_events", "start_resize_dragging",
    "request_user_attention", "set_content_protected", "set_shadow", "set_effects", "set_progress_bar",
    "set_badge_count", "set_always_on_bottom", "set_visible_on_all_workspaces", "destroy", "create"]
    .map((c) => `window|${c}`),
  ...["create_webview", "create_webview_window", "set_webview_size", "set_webview_position", "webview_close",
    "print", "set_webview_zoom", "set_webview_focus", "reparent", "clear_all_browsing_data"].map((c) => `webview|${c}`),
  ...["app_hide", "app_show", "default_window_icon", "set_app_theme", "remove_data_store",
    "fetch_data_store_identifiers", "set_dock_visibility"].map((c) => `app|${c}`),
  ...["write_file", "write_text_file", "remove", "rename", "copy_file", "truncate", "create", "open", "stat",
    "lstat", "fstat", "watch", "unwatch", "read", "write", "seek", "ftruncate", "size"].map((c) => `fs|${c}`),
  "opener|open_path", "dialog|ask", "dialog|confirm", "log|attach", "process|kill", "updater|uninstall",
  "shell|execute", "shell|spawn", "shell|open", "http|fetch", "clipboard-manager|read_text",
  "notification|notify", "sql|execute", "store|set", "os|platform", "single-instance|focus",
  // Near misses: letter case, white space, a second bar, another window's module, no command.
  "window|Set_fullscreen", "WINDOW|close", "window|close ", " window|close", "window|close|x",
  "window|set_fullscreen\u0000", "opener|open_url\n", "window", "window|", "|close", "",
  "main|close", "process|restart/", "fs|read_text_file_lines_nex",
];

// Schemes and forms outside "mailto:*", "tel:*", "http://*" and "https://*".
const REFUSED_URLS = [
  "file:///etc/passwd", "FILE:///etc/passwd", "file://localhost/etc/passwd", "javascript:alert(1)",
  "data:text/html,<script>alert(1)</script>", "ftp://example.com/x", "smb://server/share", "ssh://host",
  "sftp://host/x", "vbscript:msgbox", "about:blank", "corvanta://localhost/", "blob:https://x/1",
  "ws://example.com", "x-scheme-handler:x", "http:/example.com", "https:example.com", "mailto",
  "/etc/passwd", "relative/path", "", " https://example.com", "\\\\server\\share", "%68ttps://example.com",
];

// A server of another origin that records every request it gets.
async function otherOrigin() {
  const requests = [];
  const server = createServer((req, res) => {
    requests.push(req.url);
    res.setHeader("Content-Type", "text/html");
    res.end(`<!doctype html><title>other</title><script>
      const h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.corvanta;
      if (h) h.postMessage(JSON.stringify({ cmd: "list_patients", args: "{\\"includeArchived\\":true}" }));
    </script>`);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}`, requests, close: () => server.close() };
}

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

export const cases = [
  {
    name: "security: script that is not the bundle never runs",
    async run(world) {
      const session = await world.launch();
      for (const [what, snippet] of [...Object.entries(FOREIGN_SCRIPTS), ["an inline script in a frame", FRAME_SCRIPT]]) {
        // The driver's own script is not held to the policy; what it starts is.
        const outcome = await session.executeAsync(
          `const done = arguments[0];
           window.__ran = undefined;
           const violations = [];
           document.addEventListener("securitypolicyviolation", (e) => violations.push(e.violatedDirective));
           ${snippet}
           setTimeout(() => done({ ran: window.__ran === 1, violations }), 300);`,
        );
        assert.equal(outcome.ran, false, `${what} ran`);
        if (snippet !== FRAME_SCRIPT) {
          assert.ok(outcome.violations.some((v) => v.startsWith("script-src")), `${what}: ${outcome.violations}`);
        }
      }
    },
  },
  {
    name: "security: every shell command outside the grants is refused and changes nothing",
    async run(world) {
      const session = await world.launch();
      const before = await Promise.all(["inner_size", "title", "is_visible", "is_decorated", "is_resizable"]
        .map((c) => session.invoke(`plugin:window|${c}`)));
      const answers = await session.executeAsync(
        `const [commands, done] = arguments;
         Promise.all(commands.map((c) => window.__CORVANTA_IPC__.invoke("plugin:" + c, {
           value: true, width: 10, height: 10, title: "x", path: "/tmp/corvanta-refused", contents: [1], url: "https://x",
         }).then((v) => ({ c, ok: true, v }), (e) => ({ c, ok: false, e: String(e) })))).then(done);`,
        [UNGRANTED],
      );
      for (const a of answers) {
        assert.equal(a.ok, false, `plugin:${a.c} answered ${JSON.stringify(a.v)}`);
        assert.match(a.e, / not allowed for window main$/, `plugin:${a.c}`);
      }
      const after = await Promise.all(["inner_size", "title", "is_visible", "is_decorated", "is_resizable"]
        .map((c) => session.invoke(`plugin:window|${c}`)));
      assert.deepEqual(after, before);
      // A granted command still answers.
      assert.deepEqual(await session.invoke("plugin:window|title"), { ok: true, value: "Corvanta" });
    },
  },
  {
    name: "security: the opener refuses file: and every scheme outside its patterns",
    async run(world) {
      const session = await world.launch();
      for (const url of REFUSED_URLS) {
        assert.deepEqual(await session.invoke("plugin:opener|open_url", { url }),
          { ok: false, error: `not allowed to open url ${url}` }, JSON.stringify(url));
      }
      assert.equal((await session.invoke("plugin:opener|open_url", {})).ok, false, "no url at all");
    },
  },
  {
    name: "security: pages of another origin never reach the bridge",
    async run(world) {
      const other = await otherOrigin();
      try {
        const session = await world.launch();
        // The window does not navigate away, by script or by the driver.
        await session.execute("location.href = arguments[0] + '/navigated'; return true;", [other.url]);
        await session.setTimeouts({ pageLoad: 3000, script: 15000 });
        await session.navigate(`${other.url}/driven`).catch(() => {});
        await sleep(500);
        assert.ok((await session.currentUrl()).startsWith(`${PAGE_ORIGIN}/`), await session.currentUrl());
        assert.equal(await session.execute("return location.origin;"), PAGE_ORIGIN);
        // Frames and windows of another origin are not loaded at all.
        const opened = await session.executeAsync(
          `const [url, done] = arguments;
           const frame = document.createElement("iframe");
           frame.src = url + "/framed";
           document.body.appendChild(frame);
           const popup = window.open(url + "/popup");
           setTimeout(() => done({ popup: popup !== null }), 800);`,
          [other.url],
        );
        assert.equal(opened.popup, false);
        assert.deepEqual(other.requests, [], "the other origin was asked for a page");

        // A frame of an opaque origin, with code run in it by the driver, gets no answer.
        await session.execute(`const f = document.createElement("iframe"); f.id = "opaque";
          f.setAttribute("sandbox", "allow-scripts"); f.srcdoc = "<p>frame</p>"; document.body.appendChild(f); return true;`);
        const frame = await session.command("POST", "/element", { using: "css selector", value: "#opaque" });
        await session.command("POST", "/frame", { id: { [ELEMENT]: frame[ELEMENT] } });
        const fromFrame = await session.executeAsync(
          `const done = arguments[0];
           const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.corvanta;
           if (!handler) return done({ reached: false, why: "no handler", origin: String(window.origin) });
           handler.postMessage(JSON.stringify({ cmd: "list_patients", args: '{"includeArchived":true}' })).then(
             (reply) => done({ reached: reply && reply.ok === true, reply, origin: String(window.origin) }),
             (error) => done({ reached: false, why: String(error) }));
           setTimeout(() => done({ reached: false, why: "no answer" }), 2000);`,
        );
        await session.command("POST", "/frame/parent", {});
        assert.equal(fromFrame.reached, false, JSON.stringify(fromFrame));
      } finally {
        other.close();
      }
    },
  },
];
