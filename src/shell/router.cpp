#include "shell/router.h"

#include <memory>

#include "json/reader.h"
#include "shell/config.h"
#include "shell/grants.h"

namespace corvanta::shell {

namespace {

constexpr std::string_view kPluginPrefix = "plugin:";
constexpr std::string_view kAutomationPrefix = "automation:";

// Answers at most once, so a module that fails after answering cannot answer twice.
std::function<void(IpcReply)> once(std::function<void(IpcReply)> respond) {
    auto answered = std::make_shared<bool>(false);
    return [respond = std::move(respond), answered](IpcReply reply) {
        if (*answered) return;
        *answered = true;
        respond(std::move(reply));
    };
}

}  // namespace

Router::Router(Runtime& runtime, std::vector<Plugin*> modules, InvokeHandler handler)
    : runtime_(runtime), modules_(std::move(modules)), handler_(std::move(handler)) {}

void Router::handle(IpcRequest request) {
    request.respond = once(std::move(request.respond));
    if (!ready_) {
        waiting_.push_back(std::move(request));
        return;
    }
    deliver(request);
}

void Router::set_ready() {
    ready_ = true;
    while (!waiting_.empty()) {
        IpcRequest request = std::move(waiting_.front());
        waiting_.pop_front();
        deliver(request);
    }
}

void Router::deliver(IpcRequest& request) {
    if (!is_page_origin(request.origin)) {
        request.respond(IpcReply::error("IPC from " + request.origin + " is not allowed"));
        return;
    }
    std::string cmd;
    // Kept as text for the same reason as the handler's arguments (see InvokeHandler).
    std::string args_text = "{}";
    try {
        const json::Value message = json::parse(request.message);
        if (message.kind != json::Kind::Object) json::throw_invalid_type(message, "an IPC message");
        const json::Value* name = message.find("cmd");
        if (name == nullptr) throw json::ReadError("missing field `cmd`");
        cmd = json::read_string(*name);
        if (std::optional<std::string> args = json::read_optional_string(message.find("args"))) args_text = *args;
    } catch (const json::ReadError& e) {
        request.respond(IpcReply::error(std::string("invalid IPC message: ") + e.what()));
        return;
    }

    if (cmd.starts_with(kPluginPrefix)) {
        deliver_module_call(request, cmd, std::string_view(cmd).substr(kPluginPrefix.size()), args_text, false);
        return;
    }
    if (runtime_.automation && cmd.starts_with(kAutomationPrefix)) {
        deliver_module_call(request, cmd, std::string_view(cmd).substr(kAutomationPrefix.size()), args_text, true);
        return;
    }
    std::optional<IpcReply> reply = handler_ ? handler_(runtime_.app, cmd, args_text) : std::nullopt;
    request.respond(reply ? std::move(*reply) : IpcReply::error("Command " + cmd + " not found"));
}

void Router::deliver_module_call(const IpcRequest& request, std::string_view cmd, std::string_view rest,
                                 const std::string& args_text, bool automation_call) {
    const std::size_t bar = rest.find('|');
    const std::string_view module = rest.substr(0, bar);
    const std::string_view command = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
    if (!automation_call && !is_granted(request.window_label, module, command)) {
        request.respond(IpcReply::error(std::string(cmd) + " not allowed for window " + request.window_label));
        return;
    }

    Invocation invocation{request.window_label, std::string(module), std::string(command),
                          ArgumentReader(command, args_text), request.respond};
    for (Plugin* plugin : modules_) {
        if (plugin->name() != module) continue;
        try {
            const bool handled = automation_call ? plugin->invoke_automation(runtime_, invocation)
                                                 : plugin->invoke(runtime_, invocation);
            if (handled) return;
        } catch (const ArgumentError& e) {
            invocation.reject(e.what());
            return;
        } catch (const std::exception& e) {
            invocation.reject(std::string(cmd) + ": " + e.what());
            return;
        }
    }
    invocation.reject(std::string(cmd) + " is not supported on this platform");
}

}  // namespace corvanta::shell
