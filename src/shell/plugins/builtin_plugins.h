#pragma once
// The shell's built-in modules and plugins, one source file each in this folder.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/logging.h"
#include "shell/plugin_interface.h"

namespace corvanta::shell {

// Core modules, always present: the page's own window and the program's identity.
std::unique_ptr<Plugin> window_module();
std::unique_ptr<Plugin> app_module();

// Called in the running instance when another launch hands over.
using SecondInstanceCallback =
    std::function<void(Runtime&, const std::vector<std::string>& args, const std::string& cwd)>;

std::unique_ptr<Plugin> single_instance_plugin(SecondInstanceCallback callback);
std::unique_ptr<Plugin> process_plugin();
std::unique_ptr<Plugin> log_plugin(LogLevel max_level);
std::unique_ptr<Plugin> fs_plugin();
std::unique_ptr<Plugin> dialog_plugin();
std::unique_ptr<Plugin> opener_plugin();

// The opener's URL scope: "mailto:*", "tel:*", "http://*", "https://*".
bool opener_url_allowed(std::string_view url);

}  // namespace corvanta::shell
