#pragma once
// Carries the page's calls: program commands to the command handler, "plugin:" commands (and
// "automation:" ones in automation mode) to the shell modules after the grant check.
//
// Threads. handle() and set_ready() are called on the UI thread, the event loop's, and every
// answer is given there. Shell-module calls run on the UI thread, since they work the window.
// Program commands run on the router's own command thread, one at a time in the order they
// came, so that a long one (a backup of a large file, a restore) leaves the window painting;
// their answers go back to the UI thread through the platform's dispatch(). The two kinds keep
// their own order, not one between them. Until set_ready() both kinds wait; shutdown() gives the
// command thread a bounded time to finish.
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/plugin_interface.h"
#include "shell/serial_executor.h"

namespace corvanta::shell {

// The program's command handler; nullopt when `command` is not one of its commands. Called on
// the command thread.
// The arguments reach it as the page's own text, not as a parsed tree: the project's reader must
// see duplicate keys and whether a number was written as an integer or a float, which a general
// JSON tree would already have lost.
using InvokeHandler =
    std::function<std::optional<IpcReply>(AppHandle&, std::string_view command, std::string_view args_json)>;

struct IpcRequest {
    std::string window_label;
    std::string origin;   // the URL of the page that sent the message
    std::string message;  // {"cmd": name, "args": "<arguments as JSON text>"}
    std::function<void(IpcReply)> respond;
};

// How long commands still running or waiting at shutdown may go on before the process ends
// without them (SQLite rolls back an unfinished write as after a kill).
inline constexpr std::chrono::milliseconds kShutdownBound{5000};

class Router {
public:
    Router(Runtime& runtime, std::vector<Plugin*> modules, InvokeHandler handler);
    ~Router();

    void handle(IpcRequest request);

    // From now on requests are delivered: the command thread starts, and the shell calls that
    // waited are delivered, in order.
    void set_ready();
    bool ready() const { return ready_; }

    // Lets the command running and those waiting finish within `bound`; true when they did.
    // Otherwise the caller ends the process: the command thread may still use the runtime.
    bool shutdown(std::chrono::milliseconds bound = kShutdownBound);

private:
    struct ModuleCall {
        IpcRequest request;
        std::string cmd;
        std::string args;
    };
    void deliver_module_call(const ModuleCall& call);
    void run_command(const std::string& cmd, std::string_view args, const std::function<void(IpcReply)>& respond);

    Runtime& runtime_;
    std::vector<Plugin*> modules_;
    InvokeHandler handler_;
    bool ready_ = false;
    std::deque<ModuleCall> waiting_;
    SerialExecutor commands_{"commands"};
};

}  // namespace corvanta::shell
