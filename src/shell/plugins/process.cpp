// Process control: exit with a code, restart as a fresh copy.
#include "shell/plugins/builtin_plugins.h"

namespace corvanta::shell {

namespace {

// Returns only when the fresh copy could not be started, with the reason, after every plugin
// took back what it had let go of.
std::string restart_program(Runtime& runtime) {
    for (Plugin* plugin : runtime.plugins) plugin->prepare_restart(runtime);
    std::optional<std::string> failure = runtime.platform.start_fresh_copy(runtime.restart_program);
    if (!failure) runtime.platform.exit(0);
    for (auto it = runtime.plugins.rbegin(); it != runtime.plugins.rend(); ++it) (*it)->restart_failed(runtime);
    return *failure;
}

class ProcessPlugin final : public Plugin {
public:
    std::string_view name() const override { return "process"; }

    bool invoke(Runtime& runtime, Invocation& call) override {
        if (call.command == "exit") runtime.platform.exit(call.args.optional("code", read_i32).value_or(0));
        if (call.command == "restart") {
            call.reject("restart failed: " + restart_program(runtime));
            return true;
        }
        return false;
    }
};

}  // namespace

std::unique_ptr<Plugin> process_plugin() { return std::make_unique<ProcessPlugin>(); }

}  // namespace corvanta::shell
