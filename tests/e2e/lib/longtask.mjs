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
