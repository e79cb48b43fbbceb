#pragma once
// The updater plugin: "plugin:updater|check" and "plugin:updater|download_and_install" for the
// update banner. Its own header and library, because it alone needs the updater's network and
// signature code.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/plugin_interface.h"
#include "updater/config.h"
#include "updater/http.h"

namespace corvanta::shell {

// A folder that a release package was unpacked into carries this file. Only such a folder may be
// replaced by an update: a build folder or a shared system folder must never be swapped out whole.
inline constexpr const char* kReleaseMarker = ".corvanta-release";

bool is_release_folder(const std::filesystem::path& folder);

struct UpdaterSetup {
    updater::Config config;
    updater::Transport transport;
    // The release folder of the running program; nullopt when it could not be found.
    std::optional<std::filesystem::path> install_dir;
};

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The compiled-in configuration. Only in automation mode may the environment point it at a test
// server: CORVANTA_UPDATE_ENDPOINT, CORVANTA_UPDATE_PUBKEY and CORVANTA_UPDATE_CA_FILE.
UpdaterSetup updater_setup(bool automation, const EnvLookup& env);

// Downloads report every chunk; the page needs a few updates a second, and always the last one.
class ProgressThinner {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kInterval{100};

    bool should_post(const updater::Progress& progress, Clock::time_point now);

private:
    std::optional<Clock::time_point> last_;
};

// The folder of the practice's data file, which an update must not swap out with the program.
using DataFolderLookup = std::function<std::optional<std::filesystem::path>(const AppHandle&)>;

// Without a setup, the plugin builds one from the configuration and the environment when it is
// initialised, with the running program's folder as the install folder.
std::unique_ptr<Plugin> updater_plugin(DataFolderLookup data_folder, std::optional<UpdaterSetup> setup = std::nullopt);

}  // namespace corvanta::shell
