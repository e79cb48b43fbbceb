#pragma once
// The signed updater: look for a newer version, then download, verify and install it.
//
// check() and download_and_install() block while they work, so run them on a worker thread
// (Updater does). Nothing throws out of them: every failure comes back as text meant to follow
// a lead-in such as "The update could not be installed: ".
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "updater/config.h"
#include "updater/http.h"
#include "updater/manifest.h"

namespace corvanta::updater {

struct CheckResult {
    std::optional<Update> update;      // set when a newer version is offered
    std::optional<std::string> error;  // set when the check failed; callers may ignore it
};

struct InstallResult {
    enum class Status { installed, failed, cancelled };
    Status status = Status::failed;
    std::string error;  // for failed and cancelled
};

// With an install folder, first removes the staging folders that earlier installs, killed
// before they could tidy up, left beside it.
CheckResult check(const Config& config, const Transport& transport, std::stop_token stop = {},
                  const std::optional<std::filesystem::path>& install_dir = std::nullopt) noexcept;

// Removes this updater's own staging folders beside install_dir that no running install holds.
// Anything else there is left alone.
void remove_stale_staging(const std::filesystem::path& install_dir) noexcept;

// Downloads the update's package into a staging folder beside install_dir, verifying its
// signature against the configured key as it arrives, unpacks it there and only then swaps it in
// for install_dir. Refuses while data_folder, the practice's data folder, is inside install_dir,
// and when it is not known. On any failure or cancellation install_dir and its parent are left
// as they were.
InstallResult download_and_install(const Config& config, const Update& update,
                                   const std::filesystem::path& install_dir,
                                   const std::optional<std::filesystem::path>& data_folder,
                                   const Transport& transport, const ProgressFn& on_progress,
                                   std::stop_token stop = {}) noexcept;

// The folder of the running program, which an update replaces whole. After an install the
// program to start again is this folder's kProgramFileName, not the running executable's old
// image.
std::optional<std::filesystem::path> installed_program_folder() noexcept;

// Runs the work on threads of its own. Callbacks run on those threads: post them to the UI
// thread, and never destroy the Updater from inside one. Destroying it cancels what still runs
// and waits for it.
class Updater {
public:
    explicit Updater(Config config, Transport transport = {});
    ~Updater();
    Updater(const Updater&) = delete;
    Updater& operator=(const Updater&) = delete;

    void check(std::function<void(CheckResult)> on_done,
               std::optional<std::filesystem::path> install_dir = std::nullopt);
    void download_and_install(Update update, std::filesystem::path install_dir,
                              std::optional<std::filesystem::path> data_folder, ProgressFn on_progress,
                              std::function<void(InstallResult)> on_done);
    // Asks all running work to stop; each reports back as it ends.
    void cancel();

private:
    void start(std::function<void(std::stop_token)> job);

    Config config_;
    Transport transport_;
    std::mutex mutex_;
    std::vector<std::jthread> workers_;
};

}  // namespace corvanta::updater
