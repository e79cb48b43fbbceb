#pragma once
// The script placed at document start in every page of window "main".
//
// window.__CORVANTA_IPC__:
//   invoke(command, args) -> Promise: posts {"cmd", "args": JSON text} to the native handler;
//     resolves with the parsed result, rejects with the error's text.
//   listen(event, handler) -> unlisten(): native events, handler({event, payload});
//     "window:resized" carries the inner size {width, height} in physical pixels.
// Elements carrying the attribute data-corvanta-drag-region move the window when dragged with
// the left button and toggle maximised state on a double click.
#include <string_view>

namespace corvanta::shell {

inline constexpr std::string_view kMessageHandlerName = "corvanta";

std::string_view bridge_script();

}  // namespace corvanta::shell
