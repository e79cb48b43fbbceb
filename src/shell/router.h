#pragma once
// Carries the page's calls: program commands to the command handler, "plugin:" commands to the
// shell modules after the grant check. Calls wait until the application is ready for them.
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/plugin_interface.h"

namespace corvanta::shell {

// The program's command handler; nullopt when `command` is not one of its commands.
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

class Router {
public:
    Router(Runtime& runtime, std::vector<Plugin*> modules, InvokeHandler handler);

    void handle(IpcRequest request);

    // From now on requests are delivered; those that waited are delivered first, in order.
    void set_ready();
    bool ready() const { return ready_; }

private:
    void deliver(IpcRequest& request);
    void deliver_module_call(const IpcRequest& request, std::string_view cmd, std::string_view rest,
                             const std::string& args_text, bool automation_call);

    Runtime& runtime_;
    std::vector<Plugin*> modules_;
    InvokeHandler handler_;
    bool ready_ = false;
    std::deque<IpcRequest> waiting_;
};

}  // namespace corvanta::shell
