#pragma once
// What a shell module is: it answers "plugin:<name>|<command>" calls from the page.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/app_handle.h"
#include "shell/argument_reader.h"
#include "shell/ipc_reply.h"
#include "shell/platform.h"

namespace corvanta::shell {

class Plugin;

// What the plugins may use of the running application.
struct Runtime {
    AppHandle& app;
    Platform& platform;
    bool automation = false;
    std::vector<std::string> arguments;  // the launch's command line
    std::vector<Plugin*> plugins;        // the registered plugins, in registration order
    // Set once an update is installed: a restart starts this program file, not the old one.
    std::optional<std::filesystem::path> restart_program;
};

// One call from the page. `respond` must be called exactly once, now or later.
struct Invocation {
    std::string window_label;
    std::string module;
    std::string command;
    ArgumentReader args;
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

    // Called just before a fresh copy of the program is started: let go of what it must own.
    virtual void prepare_restart(Runtime&) {}
    // The fresh copy could not be started and this process goes on: take it back.
    virtual void restart_failed(Runtime&) {}

    // Answers "automation:<name>|<command>"; reached only in automation mode.
    virtual bool invoke_automation(Runtime&, Invocation&) { return false; }
};

}  // namespace corvanta::shell
