/*
 * Checks for updates and installs them, either directly through the free functions or on worker
 * threads through Updater. An install validates key, signature, version and folders first, then
 * downloads into a locked staging folder beside the program, finishes the signature check, unpacks
 * and swaps. That order matters: nothing is unpacked before the signature holds, and the installed
 * folder is untouched until the swap. Failures caught along the way come back as result values. A
 * check also clears staging folders left by installs that were killed.
 */
#include "updater/updater.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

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

constexpr std::string_view kStagingPrefix = ".corvanta-update-";
constexpr std::size_t kStagingSuffixLength = 6;  // mkdtemp's XXXXXX

// Deliberately strict, because a folder that matches may be deleted: the name must be the prefix
// plus exactly six letters or digits, as in ".corvanta-update-a1B2c3".
bool is_staging_name(std::string_view name) {
    if (name.size() != kStagingPrefix.size() + kStagingSuffixLength || name.substr(0, kStagingPrefix.size()) != kStagingPrefix)
        return false;
    for (const char c : name.substr(kStagingPrefix.size()))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

// A private folder beside the installed program, so the final rename stays on one file system.
// Removed with everything in it when it goes out of scope. While it exists its lock is held, so
// that a check tidying up after killed installs passes it by; the lock dies with the process.
class StagingFolder {
public:
    explicit StagingFolder(const fs::path& beside)
        : path_(make(beside)), lock_(::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)) {
        // The destructor does not run when a constructor throws, so the folder is removed here by
        // hand. errno is saved first, as the removal may change it.
        if (lock_.get() < 0 || ::flock(lock_.get(), LOCK_EX | LOCK_NB) != 0) {
            const int errnum = errno;
            remove();
            throw UpdateError("the program folder cannot be written to (" +
                              std::generic_category().message(errnum) + ")");
        }
    }
    // The body runs before the members are destroyed, so the lock is still held while the contents
    // are deleted. The old program, moved in here by the swap, goes with them.
    ~StagingFolder() { remove(); }
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    static fs::path make(const fs::path& beside) {
        // The folder is made in the parent of the program folder, not inside it, since the program
        // folder itself is what gets exchanged.
        std::string pattern = (beside.parent_path() / (std::string(kStagingPrefix) + "XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            throw UpdateError("the program folder cannot be written to (" +
                              std::generic_category().message(errno) + ")");
        return pattern;
    }
    void remove() noexcept {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }

    // Must stay declared before lock_: members are initialised in this order, and opening the lock
    // needs the path.
    fs::path path_;
    Fd lock_;
};

// The parts of a path once links, "." and ".." are resolved; nullopt when it cannot be resolved.
// A folder that is not there yet still names where it would be.
std::optional<std::vector<fs::path>> resolved_parts(const fs::path& path) {
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (ec) return std::nullopt;
    std::vector<fs::path> parts;
    for (const auto& part : resolved)
        if (!part.empty()) parts.push_back(part);  // a trailing "/" gives an empty last part
    return parts;
}

// The practice's data must never be swapped out with the program folder that holds it.
void refuse_data_inside(const std::optional<fs::path>& data_folder, const fs::path& installed) {
    // A data folder that is not given and one that cannot be resolved both stop the install,
    // because neither can be shown to lie elsewhere.
    const auto data = data_folder ? resolved_parts(*data_folder) : std::nullopt;
    const auto program = resolved_parts(installed);
    if (!data || !program) throw UpdateError("the practice's data folder could not be found");
    // The comparison goes part by part, so with the program in /opt/corvanta, data in
    // /opt/corvanta/data is refused and data in /opt/corvanta-data is not. The same folder for
    // both is refused too. The size test comes first because std::equal would otherwise read past
    // the end of a shorter data path.
    if (data->size() >= program->size() && std::equal(program->begin(), program->end(), data->begin()))
        throw UpdateError(
            "the practice's data folder is inside the program folder, which an update replaces. "
            "Move the data folder first in Settings.");
}

// Links are resolved so that staging and swap act on the real folder; renaming the unresolved path
// could replace the link instead.
fs::path resolve_install_folder(const fs::path& install_dir) {
    std::error_code ec;
    fs::path folder = fs::canonical(install_dir, ec);
    if (ec || !fs::is_directory(folder, ec)) throw UpdateError("the program folder was not found");
    return folder;
}

// Downloads the package, its signature checked over the bytes as they arrive.
void download_package(const std::string& url, const fs::path& file, const Transport& transport,
                      std::uint64_t max_bytes, SignatureCheck& signature, const ProgressFn& on_progress,
                      std::stop_token stop) {
    const auto cannot_save = [] {
        return UpdateError("the download could not be saved (" + std::generic_category().message(errno) + ")");
    };
    // O_EXCL insists on a new file, and mode 0600 keeps it to this user.
    Fd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0) throw cannot_save();
    download_to(
        url, fd.get(), transport, max_bytes, [&](const char* data, std::size_t size) { signature.update(data, size); },
        on_progress, stop);
    // Delayed write errors can surface only at fsync or close, so both are checked before the file
    // counts as saved.
    if (::fsync(fd.get()) != 0 || !fd.close()) throw cannot_save();
}

void throw_if_stopped(const std::stop_token& stop) {
    if (stop.stop_requested()) throw Cancelled();
}

}  // namespace

// Looks only at direct neighbours of the program folder. A candidate must have a staging name, be
// a real folder rather than a link, and yield its lock at once. Errors are passed over in silence,
// since tidying up must not get in the way of a check.
void remove_stale_staging(const fs::path& install_dir) noexcept {
    std::error_code ec;
    const fs::path installed = fs::canonical(install_dir, ec);
    if (ec) return;
    for (fs::directory_iterator it(installed.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path candidate = it->path();
        if (!is_staging_name(candidate.filename().string())) continue;
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        const Fd folder(::open(candidate.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // A held lock is an install still running, here or in another copy of the program.
        if (folder.get() < 0 || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) continue;
        std::error_code removed;
        fs::remove_all(candidate, removed);
    }
}

// Tidies up first when an install folder is given, then fetches and reads the manifest. With no
// newer version both update and error stay unset; a failure, a stop included, leaves its text in
// error and no update.
CheckResult check(const Config& config, const Transport& transport, std::stop_token stop,
                  const std::optional<fs::path>& install_dir) noexcept {
    CheckResult result;
    if (install_dir) remove_stale_staging(*install_dir);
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
                                   const std::optional<fs::path>& data_folder, const Transport& transport,
                                   const ProgressFn& on_progress, std::stop_token stop) noexcept {
    using Status = InstallResult::Status;
    try {
        // Held until the function returns, so a second install in this process waits here for the
        // first to end.
        std::lock_guard lock(install_mutex);
        // All checked before a byte is fetched, so a bad key, signature or folder costs no download.
        const PublicKey key = parse_public_key(config.public_key);
        const Signature signature = parse_signature(update.signature);
        // Starts the running hash now; the download feeds it chunk by chunk, and finish gives the
        // verdict once the last byte is in.
        SignatureCheck signature_check(signature, key);
        require_signed_version(signature, update.version);
        const fs::path installed = resolve_install_folder(install_dir);
        refuse_data_inside(data_folder, installed);

        StagingFolder staging(installed);
        const fs::path package = staging.path() / "package.zip";
        download_package(update.url, package, transport, config.limits.download_bytes, signature_check, on_progress,
                         stop);
        throw_if_stopped(stop);

        // Must come before unpacking. It also confirms the trusted comment, on which the version
        // check above already relied.
        signature_check.finish();
        const fs::path unpacked = staging.path() / "program";
        unpack_package(package, unpacked, config.limits);
        // The last point at which a stop takes effect: the swap does not look at the token, so a
        // later request still ends as installed.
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

// Linux keeps this link to the running executable, so the answer does not depend on the working
// directory or on how the program was started.
std::optional<fs::path> installed_program_folder() noexcept {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::nullopt;
    return exe.parent_path();
}

Updater::Updater(Config config, Transport transport) : config_(std::move(config)), transport_(std::move(transport)) {}

// Asks the workers to stop and waits for them, since their jobs use config_ and transport_ through
// this. The list is moved out under the lock and joined after its release, so a callback that
// calls cancel at that moment can still get the lock and finish.
Updater::~Updater() {
    cancel();
    std::vector<std::jthread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    // Joined here, outside the lock.
}

// Each job gets its own thread and stop token, so one started after a cancel runs normally.
void Updater::start(std::function<void(std::stop_token)> job) {
    std::lock_guard lock(mutex_);
    workers_.emplace_back([job = std::move(job)](std::stop_token stop) { job(stop); });
}

// on_done runs on the worker thread, after failures too. It must not destroy this Updater, because
// the destructor would then wait for the thread it runs on.
void Updater::check(std::function<void(CheckResult)> on_done, std::optional<fs::path> install_dir) {
    start([this, on_done = std::move(on_done), install_dir = std::move(install_dir)](std::stop_token stop) {
        auto result = updater::check(config_, transport_, stop, install_dir);
        if (on_done) on_done(std::move(result));
    });
}

void Updater::download_and_install(Update update, fs::path install_dir, std::optional<fs::path> data_folder,
                                   ProgressFn on_progress, std::function<void(InstallResult)> on_done) {
    // Everything the job needs is moved into it, because the caller's arguments are gone by the
    // time the thread runs.
    start([this, update = std::move(update), install_dir = std::move(install_dir),
           data_folder = std::move(data_folder), on_progress = std::move(on_progress),
           on_done = std::move(on_done)](std::stop_token stop) {
        auto result = updater::download_and_install(config_, update, install_dir, data_folder, transport_,
                                                    on_progress, stop);
        if (on_done) on_done(std::move(result));
    });
}

// Only requests the stop and returns without waiting; the jobs notice it at their next look at the
// token and still report through on_done.
void Updater::cancel() {
    std::lock_guard lock(mutex_);
    for (auto& worker : workers_) worker.request_stop();
}

}  // namespace corvanta::updater
