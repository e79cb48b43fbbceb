#pragma once
// Per-user folders of the program on this platform, derived from the environment.
#include <filesystem>
#include <optional>

#include "shell/app_handle.h"

namespace corvanta::shell {

// $XDG_DATA_HOME/com.corvanta.app, or ~/.local/share/com.corvanta.app.
PathResult app_data_dir_from_env();

// The log folder: "logs" in the app data folder.
PathResult app_log_dir_from_env();

// $XDG_CACHE_HOME/com.corvanta.app, or ~/.cache/com.corvanta.app.
PathResult app_cache_dir_from_env();

// Where the running instance listens for later launches: in $XDG_RUNTIME_DIR, else in a
// folder of this user's own under the temporary folder. nullopt when no safe place exists.
std::optional<std::filesystem::path> single_instance_socket_path();

}  // namespace corvanta::shell
