#pragma once
// Assembles the application: plugins in registration order, the start-up hook, the command handler.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "shell/plugin_interface.h"
#include "shell/router.h"

namespace corvanta::shell {

using SetupHook = std::function<void(AppHandle&)>;

class Builder {
public:
    Builder& plugin(std::unique_ptr<Plugin> plugin);
    Builder& setup(SetupHook hook);
    Builder& invoke_handler(InvokeHandler handler);

    std::vector<std::string_view> plugin_names() const;
    std::vector<std::unique_ptr<Plugin>>& plugins() { return plugins_; }
    const SetupHook& setup_hook() const { return setup_; }
    const InvokeHandler& handler() const { return handler_; }

private:
    std::vector<std::unique_ptr<Plugin>> plugins_;
    SetupHook setup_;
    InvokeHandler handler_;
};

// The modules that answer the page: the core modules, then the plugins in registration order.
std::vector<Plugin*> answering_modules(std::vector<std::unique_ptr<Plugin>>& core,
                                       std::vector<std::unique_ptr<Plugin>>& plugins);

}  // namespace corvanta::shell
