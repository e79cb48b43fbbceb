#include "shell/page_scripts.h"

#include <nlohmann/json.hpp>

#include "json/writer.h"

namespace corvanta::shell {

std::string bridge_script(std::string_view handler_name) {
    // The handler is reached by a name only this script knows, so no other frame can post to it.
    static constexpr std::string_view kOpening = R"JS((function () {
  "use strict";
  if (window.__CORVANTA_IPC__) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers[)JS";
    static constexpr std::string_view kScript = R"JS(];
  const listeners = new Map();

  function invoke(cmd, args) {
    if (!handler) return Promise.reject("the shell's script bridge is not available");
    let message;
    try {
      message = JSON.stringify({ cmd: String(cmd), args: JSON.stringify(args === undefined ? {} : args) });
    } catch (error) {
      return Promise.reject(String(error));
    }
    return handler.postMessage(message).then((reply) => {
      const body = JSON.parse(reply.body);
      if (reply.ok) return body;
      throw body;
    });
  }

  function listen(event, callback) {
    const key = String(event);
    if (!listeners.has(key)) listeners.set(key, new Set());
    const entry = { callback };
    listeners.get(key).add(entry);
    return () => { const set = listeners.get(key); if (set) set.delete(entry); };
  }

  function emit(event, payload) {
    const set = listeners.get(event);
    if (!set) return;
    for (const entry of Array.from(set)) {
      try { entry.callback({ event, payload }); } catch (error) { console.error(error); }
    }
  }

  document.addEventListener("mousedown", (e) => {
    if (e.button !== 0 || !(e.target instanceof Element) || !e.target.hasAttribute("data-corvanta-drag-region")) return;
    e.preventDefault();
    const cmd = e.detail === 2 ? "plugin:window|internal_toggle_maximize" : "plugin:window|start_dragging";
    invoke(cmd, {}).catch(() => {});
  });

  Object.defineProperty(window, "__CORVANTA_IPC__", {
    value: Object.freeze({ invoke, listen, __emit: emit }),
    writable: false,
    configurable: false,
  });
})();
)JS";
    return std::string(kOpening) + json::quote(handler_name) + std::string(kScript);
}

std::string page_event_script(std::string_view event, const nlohmann::json& payload) {
    // Both parts go in as JSON literals, so no page text is ever spliced into code.
    return "window.__CORVANTA_IPC__&&window.__CORVANTA_IPC__.__emit(" + json::quote(event) + "," + payload.dump() +
           ");";
}

}  // namespace corvanta::shell
