/*
 * Unpacks an update zip into a new folder and exchanges that folder with the installed program.
 * unpack_package first adds up the sizes the zip declares, then writes entry by entry while
 * counting the real bytes, and at the end requires the program file and syncs the folders it
 * recorded. swap_folders works on the finished folder with renames, so it copies no files. When
 * unpacking fails, what was already written stays in dest, and clearing it is up to the caller.
 */
#include "updater/package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "updater/error.h"
#include "posix/fd.h"

namespace corvanta::updater {

namespace fs = std::filesystem;
using posix::Fd;

namespace {

const char* const kDamaged = "the update package is damaged";

[[noreturn]] void fail_io(const std::string& what, int errnum) {
    throw UpdateError(what + " (" + std::generic_category().message(errnum) + ")");
}

// Discarding closes the archive without writing anything back to the zip.
struct ZipDeleter {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileDeleter {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Only plain relative names stay inside the folder they are unpacked into.
bool is_safe_entry_name(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    // A folder entry ends in one slash, which is taken off so that it does not count as an empty
    // part.
    if (name.back() == '/') name.remove_suffix(1);
    while (!name.empty()) {
        const auto slash = name.find('/');
        const auto part = name.substr(0, slash);
        // Whole parts are compared, so "a/../b" is refused at its second part while "a/..b" is an
        // ordinary name.
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        name.remove_prefix(slash + 1);
    }
    return true;
}

// Unix permission bits from the zip entry, limited to plain files' modes.
mode_t entry_mode(zip_t* archive, zip_uint64_t index, bool& is_link) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    is_link = false;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0 || opsys != ZIP_OPSYS_UNIX)
        return 0644;
    // Unix zips keep the file's mode in the upper 16 bits: 0x81ED0000 gives octal 100755, a plain
    // file with mode 0755.
    const mode_t mode = attributes >> 16;
    is_link = S_ISLNK(mode);
    // One execute bit is enough for 0755, and everything else becomes 0644, so a setuid bit or
    // write access for others never comes through from the zip.
    return (mode & 0111) ? 0755 : 0644;
}

std::string too_large(const Limits& limits) {
    return "the update package would unpack to more than " + std::to_string(limits.unpacked_bytes >> 20) + " MiB";
}

// The sizes the zip's own directory declares, checked before anything is written.
void check_declared_size(zip_t* archive, zip_int64_t count, const Limits& limits) {
    if (count < 0) throw UpdateError(kDamaged);
    if (static_cast<std::uint64_t>(count) > limits.entries)
        throw UpdateError("the update package holds more than " + std::to_string(limits.entries) + " files");
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            throw UpdateError(kDamaged);
        // total never exceeds the limit, so the subtraction cannot wrap, whereas total + st.size
        // could overflow with a huge declared size. With a limit of 100 and a total of 90, an
        // entry of 11 is refused.
        if (st.size > limits.unpacked_bytes - total) throw UpdateError(too_large(limits));
        total += st.size;
    }
}

// `written` counts across entries: a declared size may lie, the bytes written do not.
void write_entry(zip_t* archive, zip_uint64_t index, const fs::path& target, mode_t mode, const Limits& limits,
                 std::uint64_t& written) {
    std::unique_ptr<zip_file_t, ZipFileDeleter> entry(zip_fopen_index(archive, index, 0));
    if (!entry) throw UpdateError(kDamaged);
    // O_EXCL makes a second entry of the same name fail with EEXIST, reported below as a damaged
    // package, instead of overwriting the first. O_NOFOLLOW keeps a link in the last part from
    // being followed.
    Fd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (out.get() < 0) {
        if (errno == EEXIST) throw UpdateError(kDamaged);
        fail_io("the update could not be unpacked", errno);
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const zip_int64_t n = zip_fread(entry.get(), buffer.data(), buffer.size());
        if (n < 0) throw UpdateError(kDamaged);
        if (n == 0) break;
        // Tested before the chunk is written, so the files together never grow past the limit. As
        // above, written stays within the limit and the subtraction cannot wrap.
        if (static_cast<std::uint64_t>(n) > limits.unpacked_bytes - written) throw UpdateError(too_large(limits));
        written += static_cast<std::uint64_t>(n);
        for (zip_int64_t done = 0; done < n;) {
            // A write may take only part of the chunk, so the loop goes on from done; a call
            // interrupted by a signal is simply repeated.
            const ssize_t w = ::write(out.get(), buffer.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                fail_io("the update could not be unpacked", errno);
            }
            done += w;
        }
    }
    // The umask must not take the program's execute bit away.
    if (::fchmod(out.get(), mode) != 0 || ::fsync(out.get()) != 0) fail_io("the update could not be unpacked", errno);
}

// Makes new names in the folder durable, as far as the system allows: failures are ignored, since
// the files themselves are already in place.
void sync_folder(const fs::path& folder) noexcept {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void unpack_package(const fs::path& zip, const fs::path& dest, const Limits& limits) {
    int error = 0;
    // ZIP_CHECKCONS asks the library for stricter consistency checks while opening, so a malformed
    // zip can fail here, before dest is created.
    std::unique_ptr<zip_t, ZipDeleter> archive(zip_open(zip.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!archive) throw UpdateError(kDamaged);
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    check_declared_size(archive.get(), count, limits);
    // mkdir fails when dest exists, which guarantees an empty start without leftovers from another
    // package.
    if (::mkdir(dest.c_str(), 0755) != 0) fail_io("the update could not be unpacked", errno);

    std::uint64_t written = 0;
    std::vector<fs::path> folders{dest};
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* raw_name = zip_get_name(archive.get(), index, 0);
        if (!raw_name || !is_safe_entry_name(raw_name)) throw UpdateError(kDamaged);
        std::string_view name = raw_name;
        bool is_link = false;
        const mode_t mode = entry_mode(archive.get(), index, is_link);
        if (is_link) throw UpdateError(kDamaged);
        const bool is_folder = name.back() == '/';
        if (is_folder) name.remove_suffix(1);
        const fs::path target = dest / fs::path(name);
        std::error_code ec;
        // A zip need not list a folder before the files in it, or at all, so the parents are
        // created here for each entry.
        fs::create_directories(target.parent_path(), ec);
        if (ec) fail_io("the update could not be unpacked", ec.value());
        if (is_folder) {
            fs::create_directory(target, ec);
            if (ec) fail_io("the update could not be unpacked", ec.value());
            folders.push_back(target);
        } else {
            write_entry(archive.get(), index, target, mode, limits, written);
            folders.push_back(target.parent_path());
        }
    }

    const fs::path program = dest / kProgramFileName;
    struct stat st {};
    // lstat does not follow links, and a folder of this name does not count either: the program
    // must be a regular file.
    if (::lstat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw UpdateError("the update package does not hold the program");
    // Entries without Unix attributes were written as 0644, so the program is given its execute
    // bits here whatever the zip said.
    if (::chmod(program.c_str(), 0755) != 0) fail_io("the update could not be unpacked", errno);
    for (const auto& folder : folders) sync_folder(folder);
}

void swap_folders(const fs::path& staged, const fs::path& installed) {
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, installed.c_str(), RENAME_EXCHANGE) == 0) {
        sync_folder(installed.parent_path());
        return;
    }
    // Only these two errors lead to the fallback, as they are how a missing exchange shows itself;
    // others, such as missing permission, are reported at once.
    if (errno != EINVAL && errno != ENOSYS) fail_io("the new program could not be put in place", errno);
    // A file system without exchange: two renames, the first undone if the second fails.
    const fs::path aside = staged.string() + ".old";
    if (::rename(installed.c_str(), aside.c_str()) != 0) fail_io("the new program could not be put in place", errno);
    if (::rename(staged.c_str(), installed.c_str()) != 0) {
        // Kept before the rename back, which may overwrite errno with its own result.
        const int errnum = errno;
        ::rename(aside.c_str(), installed.c_str());
        fail_io("the new program could not be put in place", errnum);
    }
    sync_folder(installed.parent_path());
}

}  // namespace corvanta::updater
