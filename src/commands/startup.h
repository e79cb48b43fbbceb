#pragma once
// The start-up hook: opens the data file and registers the shared database state, or tells the
// user why it cannot and ends the process.
#include <filesystem>
#include <string>

#include "shell/app_handle.h"

namespace corvanta::commands {

// The fatal start-up dialog texts.
std::string unavailable_folder_message(const std::string& stored_text, const shell::AppHandle& app);
std::string open_failure_message(const std::filesystem::path& data_file, const std::string& error_text);

// Shows the error dialog, then ends the process with exit code 1.
[[noreturn]] void fatal_startup_error(shell::AppHandle& app, const std::string& title,
                                      const std::string& text);

// Opens the data file and registers the shared database state, or shows the fatal
// start-up dialog and ends the process with exit code 1.
void setup_app(shell::AppHandle& app);

}  // namespace corvanta::commands
