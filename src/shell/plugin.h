#pragma once
// A shell module that answers "plugin:<name>|<command>" calls from the page.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/app.h"
#include "shell/platform.h"

namespace corvanta::shell {

// One answer to the page: the result as JSON text, or the error as a JSON string.
struct IpcReply {
    bool ok = false;
    std::string json;

    static IpcReply value(const nlohmann::json& result) { return {true, result.dump()}; }
    static IpcReply error(std::string_view message) { return {false, nlohmann::json(message).dump()}; }
};

// What the plugins may use of the running application.
struct Runtime {
    AppHandle& app;
    Platform& platform;
    bool automation = false;
    std::vector<std::string> arguments;  // the launch's command line
};

// One call from the page. `respond` must be called exactly once, now or later.
struct Invocation {
    std::string window_label;
    std::string module;
    std::string command;
    nlohmann::json args;
    std::function<void(IpcReply)> respond;

    void resolve(const nlohmann::json& result = nullptr) { respond(IpcReply::value(result)); }
    void reject(std::string_view message) { respond(IpcReply::error(message)); }
};

class Plugin {
public:
    virtual ~Plugin() = default;

    // The module name the page addresses, and the name the plugin is registered under.
    virtual std::string_view name() const = 0;

    // Called once, in registration order, while the application is built.
    virtual void initialize(Runtime&) {}

    // Answers a granted call; false when the plugin has no such command.
    virtual bool invoke(Runtime&, Invocation&) { return false; }

    // Called just before the program starts a fresh copy of itself and ends.
    virtual void prepare_restart() {}

    // Answers "automation:<name>|<command>"; reached only in automation mode.
    virtual bool invoke_automation(Runtime&, Invocation&) { return false; }
};

}  // namespace corvanta::shell
