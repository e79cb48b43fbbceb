#pragma once
// The start-up hook and the data folder it decides.
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "shell/app.h"

namespace corvanta::commands {

inline constexpr const char* kDataFileName = "corvanta.db";
inline constexpr const char* kDataLocationFileName = "data_location";

// The outcome of reading the `data_location` pointer in the app data folder.
struct UsableLocation {
    std::filesystem::path folder;
};
struct LocationNotSet {};
struct UnavailableLocation {
    std::string text;  // the pointer's trimmed text
};
using StoredLocation = std::variant<UsableLocation, LocationNotSet, UnavailableLocation>;

// Reads the pointer and checks the folder it names; touches only the file system, never fails.
StoredLocation read_data_location(const shell::AppHandle& app);

// The folder of the data file: the usable custom folder, otherwise the app data folder.
// Reads the pointer afresh on every call. Stops the program when the app data folder
// cannot be resolved.
std::filesystem::path data_dir(const shell::AppHandle& app);

// As data_dir, but nullopt where data_dir would stop the program.
std::optional<std::filesystem::path> find_data_dir(const shell::AppHandle& app);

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
