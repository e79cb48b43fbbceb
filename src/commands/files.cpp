/*
 * Wraps the POSIX file calls so that contents reach the disk before the name that leads to them,
 * and turns errno into db::AppError. A replacement goes through a temporary, fsync, close, rename
 * and an fsync of the parent folder. Syncs and renames go through the table in durability_calls,
 * so a substitute there affects every writer; syncing a folder is best effort and reports nothing.
 */
#include "commands/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "db/error.h"
#include "db/paths.h"
#include "posix/fd.h"
#include "text/utf8.h"

namespace corvanta::commands {

namespace fs = std::filesystem;
using posix::Fd;

namespace {

[[noreturn]] void fail_io(int errnum) { throw db::AppError::io(std::generic_category().message(errnum)); }

Fd open_or_fail(const fs::path& path, int flags) {
    // The mode matters only with O_CREAT and is narrowed by the umask.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) fail_io(errno);
    return Fd(fd);
}

void write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail_io(errno);
        }
        // write may accept only part: if it takes 4096 of 10000 bytes, the next round starts there
        // with 5904 left.
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void sync_or_fail(int fd) {
    if (durability_calls().sync(fd) != 0) fail_io(errno);
}

void sync_parent_folder(const fs::path& path) noexcept {
    const fs::path folder = path.parent_path();
    // A bare name such as "report.pdf" has an empty parent, which open would reject.
    sync_folder(folder.empty() ? fs::path(".") : folder);
}

}  // namespace

void sync_folder(const fs::path& folder) noexcept {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    durability_calls().sync(fd);
    ::close(fd);
}

EntryKind entry_kind(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // The type decides before ec does, since a missing path can set ec as well. Links are
    // followed, so a dangling one counts as Missing.
    switch (status.type()) {
    case fs::file_type::not_found: return EntryKind::Missing;
    case fs::file_type::regular: return EntryKind::RegularFile;
    case fs::file_type::none:
    case fs::file_type::unknown: return EntryKind::Unreachable;
    default: return ec ? EntryKind::Unreachable : EntryKind::Other;
    }
}

DurabilityCalls& durability_calls() {
    static DurabilityCalls calls{::fsync, ::rename};
    return calls;
}

fs::path path_from_text(std::string_view text) {
    if (!db::is_whole_path(text)) throw db::AppError::io("file name contained an unexpected NUL byte");
    return fs::path(text);
}

fs::path with_extension(const fs::path& path, std::string_view extension) {
    fs::path result = path;
    // Replaces the last extension and supplies the dot: "report.pdf" with "partial" gives
    // "report.partial".
    result.replace_extension(fs::path(std::string(extension)));
    return result;
}

std::optional<std::string> read_text_file(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // nullopt means the file could not be read; an empty file gives an empty string.
    if (fd < 0) return std::nullopt;
    Fd file(fd);
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) return content;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

// Both paths must be on one file system, because rename cannot cross to another.
void replace_file(const fs::path& temp, const fs::path& target, std::string_view bytes) {
    Fd file = open_or_fail(temp, O_WRONLY | O_CREAT | O_TRUNC);
    write_all(file.get(), bytes.data(), bytes.size());
    sync_or_fail(file.get());
    // Closed by hand before the rename, since close can still report a failed write and the target
    // must then keep its old contents.
    if (!file.close()) fail_io(errno);
    rename_over(temp, target);
}

void sync_file(const fs::path& path) {
    // A read-only descriptor is enough: fsync flushes the file's data, whichever descriptor wrote
    // it.
    Fd file = open_or_fail(path, O_RDONLY);
    sync_or_fail(file.get());
}

void rename_over(const fs::path& from, const fs::path& to) {
    if (durability_calls().rename(from.c_str(), to.c_str()) != 0) fail_io(errno);
    sync_parent_folder(to);
}

int create_empty_file(const fs::path& path) noexcept {
    // O_EXCL makes the check and the creation one step; an existing entry, even a dangling link,
    // yields EEXIST.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
}

void remove_if_present(const fs::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) fail_io(errno);
}

void copy_file_synced(const fs::path& from, const fs::path& to) {
    // Without O_NONBLOCK the open of a named pipe would wait for a writer that never comes.
    Fd source = open_or_fail(from, O_RDONLY | O_NONBLOCK);
    struct stat info {};
    // Asks the open descriptor, not the path, so the file checked is the one that is read.
    if (::fstat(source.get(), &info) != 0) fail_io(errno);
    if (!S_ISREG(info.st_mode)) throw db::AppError::io(text::display_path(from) + " is not a file");
    Fd target = open_or_fail(to, O_WRONLY | O_CREAT | O_TRUNC);
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(source.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            fail_io(errno);
        }
        if (got == 0) break;
        write_all(target.get(), buffer, static_cast<std::size_t>(got));
    }
    sync_or_fail(target.get());
    if (!target.close()) fail_io(errno);
    sync_parent_folder(to);
}

std::string utc_file_time() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    // Gives text like "2025-01-02_03-04-05", which sorts by time and holds no slash or colon.
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &utc);
    return std::string(text, length);
}

}  // namespace corvanta::commands
