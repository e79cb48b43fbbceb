#pragma once
// Which shell commands a window's page may call.
#include <span>
#include <string_view>

namespace corvanta::shell {

// "module|command" of every shell command granted to window "main".
std::span<const std::string_view> granted_commands();

// True when the window labelled `window_label` may call "plugin:<module>|<command>".
bool is_granted(std::string_view window_label, std::string_view module, std::string_view command);

}  // namespace corvanta::shell
