#pragma once
// The program's run step: assembles the shell and hands control to its event loop.
#include <string>
#include <vector>

#include "shell/builder.h"

namespace corvanta {

// The shell builder with the plugins in their fixed order, the start-up hook and the
// command handler.
shell::Builder make_builder();

// In the running instance, when the program is launched again: bring window "main" forward.
void on_second_instance(shell::Runtime& runtime, const std::vector<std::string>& args, const std::string& cwd);

// Never returns: the process ends in the event loop.
[[noreturn]] void run();

}  // namespace corvanta
