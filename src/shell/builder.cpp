#include "shell/builder.h"

namespace corvanta::shell {

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
    plugins_.push_back(std::move(plugin));
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    setup_ = std::move(hook);
    return *this;
}

Builder& Builder::invoke_handler(InvokeHandler handler) {
    handler_ = std::move(handler);
    return *this;
}

std::vector<std::string_view> Builder::plugin_names() const {
    std::vector<std::string_view> names;
    for (const auto& plugin : plugins_) names.push_back(plugin->name());
    return names;
}

std::vector<Plugin*> answering_modules(std::vector<std::unique_ptr<Plugin>>& core,
                                       std::vector<std::unique_ptr<Plugin>>& plugins) {
    std::vector<Plugin*> modules;
    for (auto& module : core) modules.push_back(module.get());
    for (auto& plugin : plugins) modules.push_back(plugin.get());
    return modules;
}

}  // namespace corvanta::shell
