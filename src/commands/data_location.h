#pragma once
// Where the data file lives: the `data_location` pointer in the app data folder, the folder it
// names, and the two commands that move the data file and tell where it is.
// Failures throw db::AppError.
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "db/database.h"
#include "shell/app_handle.h"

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

// InvalidInput when `target` names the data file in use or its -wal or -shm file: renaming over
// one of them would leave the open connection writing to an unlinked file while its log is
// replayed onto the new one.
void refuse_live_data_file(const shell::AppHandle& app, const std::filesystem::path& target);

// Whether `data_dir` is `folder` or lies anywhere below it, both resolved first (links, "..",
// relative forms). False when either cannot be resolved.
bool data_folder_inside(const std::filesystem::path& data_dir, const std::filesystem::path& folder);

// Steps of a move that tests put other behaviour in place of: the folder of the running program
// (which an update replaces whole; nullopt when unknown), and a step between writing the new
// pointer and opening the new file, where a throw takes the path of a failed open.
struct MoveSeams {
    std::optional<std::filesystem::path> (*program_folder)();
    void (*after_pointer_written)(const std::filesystem::path& new_file);
};
MoveSeams& move_seams();

// Copies the live database into `dest_dir`, points `data_location` at it and switches to it.
void set_data_location(const shell::AppHandle& app, db::Db& db, const std::string& dest_dir);

// The data file's full path as display text.
std::string get_data_file_path(const shell::AppHandle& app);

}  // namespace corvanta::commands
