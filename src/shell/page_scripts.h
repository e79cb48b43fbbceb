#pragma once
// The scripts the shell runs in the page of window "main".
//
// The bridge script, placed at document start:
// window.__CORVANTA_IPC__:
//   invoke(command, args) -> Promise: posts {"cmd", "args": JSON text} to the native handler
//     named `handler_name`; a message longer than kBridgePieceLength goes as pieces
//     {piece, at, size, last}, each posted once the one before is answered (every one but the
//     last is answered at once), and later messages wait until its last piece is posted;
//     resolves with the parsed result, rejects with the error's text.
//   listen(event, handler) -> unlisten(): native events, handler({event, payload});
//     "window:resized" carries the inner size {width, height} in physical pixels.
// Elements carrying the attribute data-corvanta-drag-region move the window when dragged with
// the left button and toggle maximised state on a double click.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace corvanta::shell {

// The longest message, in UTF-16 units, that the bridge posts whole.
inline constexpr std::size_t kBridgePieceLength = 1 << 20;

// The start of the native handler's name; the rest is a secret of the running process.
inline constexpr std::string_view kMessageHandlerName = "corvanta";

std::string bridge_script(std::string_view handler_name);

// A script that hands `event` with `payload` to the page's listeners.
std::string page_event_script(std::string_view event, const nlohmann::json& payload);

}  // namespace corvanta::shell
