// A small W3C WebDriver client on Node's fetch, enough to drive the program's window.

export class WebDriverError extends Error {}

export class Session {
  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  async command(method, path, body) {
    const response = await fetch(`${this.base}/session/${this.id}${path}`, {
      method,
      headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await response.json();
    if (!response.ok) {
      const { error, message } = reply.value ?? {};
      throw new WebDriverError(`${method} ${path}: ${error}: ${message}`);
    }
    return reply.value;
  }

  // Runs `script` (a function body) in the page; `arguments` holds `args`.
  execute(script, args = []) {
    return this.command("POST", "/execute/sync", { script, args });
  }

  // As execute, with a callback as the last argument that resolves the call.
  executeAsync(script, args = []) {
    return this.command("POST", "/execute/async", { script, args });
  }

  navigate(url) {
    return this.command("POST", "/url", { url });
  }

  currentUrl() {
    return this.command("GET", "/url");
  }

  setTimeouts(timeouts) {
    return this.command("POST", "/timeouts", timeouts);
  }

  async close() {
    await fetch(`${this.base}/session/${this.id}`, { method: "DELETE" }).catch(() => {});
  }

  // One shell or program command through the page's own bridge: {ok, value} or {ok: false, error}.
  invoke(cmd, args) {
    return this.executeAsync(
      `const [cmd, args, done] = arguments;
       window.__CORVANTA_IPC__.invoke(cmd, args).then(
         (value) => done({ ok: true, value }),
         (error) => done({ ok: false, error: String(error) }));`,
      [cmd, args ?? {}],
    );
  }
}

export async function newSession(base, capabilities) {
  const response = await fetch(`${base}/session`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ capabilities: { alwaysMatch: capabilities } }),
  });
  const reply = await response.json();
  if (!response.ok) throw new WebDriverError(`new session: ${reply.value?.error}: ${reply.value?.message}`);
  return new Session(base, reply.value.sessionId);
}
