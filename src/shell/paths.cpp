#include "shell/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "shell/config.h"

namespace corvanta::shell {

namespace fs = std::filesystem;

namespace {

// An XDG base folder: the variable when it holds an absolute path, else `fallback` under $HOME.
PathResult xdg_base(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && *value && fs::path(value).is_absolute()) {
        return {fs::path(value) / kIdentifier, {}};
    }
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {std::nullopt, "neither " + std::string(variable) + " nor HOME is set"};
    return {fs::path(home) / fallback / kIdentifier, {}};
}

bool is_private_folder(const fs::path& folder) {
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

}  // namespace

PathResult app_data_dir_from_env() { return xdg_base("XDG_DATA_HOME", ".local/share"); }

PathResult app_log_dir_from_env() {
    PathResult dir = app_data_dir_from_env();
    if (dir.path) *dir.path /= "logs";
    return dir;
}

PathResult app_cache_dir_from_env() { return xdg_base("XDG_CACHE_HOME", ".cache"); }

std::optional<fs::path> single_instance_socket_path() {
    const std::string name = std::string(kIdentifier) + ".sock";
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime && fs::path(runtime).is_absolute()) {
        return fs::path(runtime) / name;
    }
    // A shared temporary folder: only a folder that this user alone owns and can enter.
    const fs::path folder = fs::temp_directory_path() / (std::string(kIdentifier) + "-" + std::to_string(::getuid()));
    ::mkdir(folder.c_str(), 0700);
    if (!is_private_folder(folder)) return std::nullopt;
    return folder / name;
}

}  // namespace corvanta::shell
