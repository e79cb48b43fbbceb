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
  const PIECE = )JS";
    static constexpr std::string_view kAfterPiece = R"JS(;

  function invoke(cmd, args) {
    if (!handler) return Promise.reject("the shell's script bridge is not available");
    let message;
    try {
      message = JSON.stringify({ cmd: String(cmd), args: JSON.stringify(args === undefined ? {} : args) });
    } catch (error) {
      return Promise.reject(String(error));
    }
    return post(message).then((reply) => {
      const body = JSON.parse(reply.body);
      if (reply.ok) return body;
      throw body;
    });
  }

  // A long message (an exported file as numbers) goes in pieces, each piece after the answer to
  // the one before, so that the native side never holds more than the one message it puts
  // together. Later messages wait until it is handed over: they all arrive whole and in order.
  let handingOver = null;
  function post(message) {
    if (handingOver === null && message.length <= PIECE) return handler.postMessage(message);
    const turn = (handingOver || Promise.resolve()).then(() => handOver(message));
    const settled = turn.then(() => {}, () => {});
    handingOver = settled;
    settled.then(() => { if (handingOver === settled) handingOver = null; });
    return turn.then((posted) => posted.reply);
  }

  // Resolves once the last piece is posted, with that post's reply (wrapped, not awaited).
  async function handOver(message) {
    if (message.length <= PIECE) return { reply: handler.postMessage(message) };
    for (let at = 0; ;) {
      let end = Math.min(at + PIECE, message.length);
      // Never between the two halves of a surrogate pair.
      const unit = message.charCodeAt(end - 1);
      if (end < message.length && unit >= 0xd800 && unit <= 0xdbff) end -= 1;
      const last = end === message.length;
      const reply = handler.postMessage({ piece: message.slice(at, end), at, size: message.length, last });
      if (last) return { reply };
      await reply;
      at = end;
    }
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
    return std::string(kOpening) + json::quote(handler_name) + std::string(kScript) +
           std::to_string(kBridgePieceLength) + std::string(kAfterPiece);
}

std::string page_event_script(std::string_view event, const nlohmann::json& payload) {
    // Both parts go in as JSON literals, so no page text is ever spliced into code.
    return "window.__CORVANTA_IPC__&&window.__CORVANTA_IPC__.__emit(" + json::quote(event) + "," + payload.dump() +
           ");";
}

}  // namespace corvanta::shell
