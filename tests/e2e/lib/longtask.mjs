// The page's script thread as seen from inside: a chain of zero-delay timers whose gaps are the
// tasks that ran in between. WebKit has no long-task timing of its own.
export const START_MONITOR = `
  const channel = new MessageChannel();
  const m = window.__taskMonitor = { longest: 0, last: performance.now(), running: true };
  channel.port1.onmessage = () => {
    const now = performance.now();
    m.longest = Math.max(m.longest, now - m.last);
    m.last = now;
    if (m.running) channel.port2.postMessage(0);
  };
  channel.port2.postMessage(0);`;

export const STOP_MONITOR = `
  const m = window.__taskMonitor;
  m.running = false;
  return m.longest;`;

// From an address change to the page drawn, as `ready` (the body of a function of `readyArgs`)
// says, and the longest task meanwhile and for a second after: work the page does just after it
// shows (a second layout, collection) still blocks input. Null when not drawn within a minute.
export function timeUntilDrawn(session, hash, ready, readyArgs = []) {
  return session.executeAsync(`${START_MONITOR}
    const [hash, readyArgs, done] = arguments;
    function ready() { ${ready} }
    const t0 = performance.now();
    location.hash = hash;
    const poll = () => {
      if (ready(...readyArgs)) {
        const ms = performance.now() - t0;
        setTimeout(() => {
          window.__taskMonitor.running = false;
          done({ ms, longest: window.__taskMonitor.longest });
        }, 1000);
      } else if (performance.now() - t0 > 60000) done(null);
      else requestAnimationFrame(poll);
    };
    requestAnimationFrame(poll);`, [hash, readyArgs]);
}
