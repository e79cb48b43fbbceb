#include "updater/updater.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "updater/error.h"
#include "posix/fd.h"
#include "updater/minisign.h"
#include "updater/package.h"

namespace corvanta::updater {

namespace fs = std::filesystem;
using posix::Fd;

namespace {

constexpr std::size_t kMaxManifestBytes = 4 << 20;

// One install at a time: two would race for the same program folder.
std::mutex install_mutex;

// A private folder beside the installed program, so the final rename stays on one file system.
// Removed with everything in it when it goes out of scope.
class StagingFolder {
public:
    explicit StagingFolder(const fs::path& beside) {
        std::string pattern = (beside.parent_path() / ".corvanta-update-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw UpdateError("the program folder cannot be written to (" +
                              std::generic_category().message(errno) + ")");
        path_ = pattern;
    }
    ~StagingFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

fs::path resolve_install_folder(const fs::path& install_dir) {
    std::error_code ec;
    fs::path folder = fs::canonical(install_dir, ec);
    if (ec || !fs::is_directory(folder, ec)) throw UpdateError("the program folder was not found");
    return folder;
}

void download_package(const std::string& url, const fs::path& file, const Transport& transport,
                      const ProgressFn& on_progress, std::stop_token stop) {
    const auto cannot_save = [] {
        return UpdateError("the download could not be saved (" + std::generic_category().message(errno) + ")");
    };
    Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) throw cannot_save();
    download_to(url, fd.get(), transport, on_progress, stop);
    if (::fsync(fd.get()) != 0 || !fd.close()) throw cannot_save();
}

void throw_if_stopped(const std::stop_token& stop) {
    if (stop.stop_requested()) throw Cancelled();
}

}  // namespace

CheckResult check(const Config& config, const Transport& transport, std::stop_token stop) noexcept {
    CheckResult result;
    try {
        result.update = read_manifest(fetch_text(config.endpoint, transport, kMaxManifestBytes, stop), config);
    } catch (const std::exception& e) {
        result.error = e.what();
    } catch (...) {
        result.error = "the update check failed";
    }
    return result;
}

InstallResult download_and_install(const Config& config, const Update& update, const fs::path& install_dir,
                                   const Transport& transport, const ProgressFn& on_progress,
                                   std::stop_token stop) noexcept {
    using Status = InstallResult::Status;
    try {
        std::lock_guard lock(install_mutex);
        // Both are checked before a byte is fetched, so a bad key or signature costs no download.
        const PublicKey key = parse_public_key(config.public_key);
        const Signature signature = parse_signature(update.signature);
        if (signature.key_id != key.key_id)
            throw UpdateError("the update was signed with a key this program does not trust");

        const fs::path installed = resolve_install_folder(install_dir);
        StagingFolder staging(installed);
        const fs::path package = staging.path() / "package.zip";
        download_package(update.url, package, transport, on_progress, stop);
        throw_if_stopped(stop);

        verify_file(package, signature, key);
        const fs::path unpacked = staging.path() / "program";
        unpack_package(package, unpacked);
        throw_if_stopped(stop);

        swap_folders(unpacked, installed);
        return {Status::installed, {}};
    } catch (const Cancelled& e) {
        return {Status::cancelled, e.what()};
    } catch (const std::exception& e) {
        return {Status::failed, e.what()};
    } catch (...) {
        return {Status::failed, "the update could not be installed"};
    }
}

std::optional<fs::path> installed_program_folder() noexcept {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::nullopt;
    return exe.parent_path();
}

Updater::Updater(Config config, Transport transport) : config_(std::move(config)), transport_(std::move(transport)) {}

Updater::~Updater() {
    cancel();
    std::vector<std::jthread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    // Joined here, outside the lock.
}

void Updater::start(std::function<void(std::stop_token)> job) {
    std::lock_guard lock(mutex_);
    workers_.emplace_back([job = std::move(job)](std::stop_token stop) { job(stop); });
}

void Updater::check(std::function<void(CheckResult)> on_done) {
    start([this, on_done = std::move(on_done)](std::stop_token stop) {
        auto result = updater::check(config_, transport_, stop);
        if (on_done) on_done(std::move(result));
    });
}

void Updater::download_and_install(Update update, fs::path install_dir, ProgressFn on_progress,
                                   std::function<void(InstallResult)> on_done) {
    start([this, update = std::move(update), install_dir = std::move(install_dir),
           on_progress = std::move(on_progress), on_done = std::move(on_done)](std::stop_token stop) {
        auto result = updater::download_and_install(config_, update, install_dir, transport_, on_progress, stop);
        if (on_done) on_done(std::move(result));
    });
}

void Updater::cancel() {
    std::lock_guard lock(mutex_);
    for (auto& worker : workers_) worker.request_stop();
}

}  // namespace corvanta::updater
