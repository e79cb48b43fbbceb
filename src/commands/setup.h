#pragma once
// The start-up hook and the data folder it decides.
#include <filesystem>
#include <string>
#include <variant>

#include "shell/app.h"

namespace corvanta::commands {

// Opens the data file and registers the shared database state, or shows the fatal
// start-up dialog and ends the process with exit code 1.
void setup_app(shell::AppHandle& app);

}  // namespace corvanta::commands
