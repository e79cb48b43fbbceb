#pragma once
// The program's IPC command handler: a plain function from a command name and its argument
// object (JSON text) to one reply. The shell's router calls it for every non-plugin command.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/app_handle.h"
#include "shell/ipc_reply.h"

namespace corvanta::commands {

// The shell's reply: the bridge carries it to the page as it is.
using Reply = shell::IpcReply;

// nullopt: the name is not a program command (the router then answers "Command <name> not found").
std::optional<Reply> dispatch(shell::AppHandle& app, std::string_view command,
                              std::string_view args_json) noexcept;

// Reads the arguments exactly as dispatch() does but never runs the command's body: the
// argument refusal, or an ok reply with null when every argument was read. For fuzzing the
// reading of commands whose bodies write wherever their arguments point.
std::optional<Reply> check_arguments(shell::AppHandle& app, std::string_view command,
                                     std::string_view args_json) noexcept;

// The names of the program's commands, in table order.
std::span<const std::string_view> command_names() noexcept;

}  // namespace corvanta::commands
