#pragma once
// The GTK application: builds the shell from the builder and the context, opens the window,
// runs the start-up hook, and carries the page's calls until the window closes.
#include <memory>
#include <string>
#include <vector>

#include "shell/builder.h"
#include "shell/context.h"

namespace corvanta::shell::gtk {

struct LaunchOptions {
    std::vector<std::string> command_line;  // argv, program first
    bool automation = false;
};

// Does not return: the process ends when the window closes, or earlier through a plugin.
[[noreturn]] void run_application(Builder builder, Context context, LaunchOptions launch);

}  // namespace corvanta::shell::gtk
