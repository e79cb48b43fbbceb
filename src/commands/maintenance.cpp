#include "commands/maintenance.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "commands/data_location.h"
#include "commands/files.h"
#include "db/backup.h"
#include "db/paths.h"
#include "text/utf8.h"

namespace corvanta::commands {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRestoreCopyPrefix = "corvanta.db.restoring.";
// The suffixes of the files SQLite may keep beside a data file whose changes are not all in it.
constexpr const char* kSideFiles[] = {"-wal", "-journal"};

// The backup chosen by the page, refused before anything is opened or written.
fs::path restore_source(const std::string& src) {
    if (!db::is_whole_path(src)) throw db::AppError::invalid_input("that file is not a readable database");
    const fs::path source(src);
    switch (entry_kind(source)) {
    case EntryKind::RegularFile: return source;
    case EntryKind::Other: throw db::AppError::invalid_input("that is not a file; choose a backup file");
    case EntryKind::Missing:
    case EntryKind::Unreachable: break;
    }
    throw db::AppError::invalid_input("that file is not a readable database");
}

// A private copy of a backup beside the live file, with the files that hold its latest changes.
// Removed with them unless it was moved into place.
class RestoreCopy {
public:
    explicit RestoreCopy(const fs::path& folder) {
        std::string name = (folder / (std::string(kRestoreCopyPrefix) + "XXXXXX")).native();
        const int fd = ::mkstemp(name.data());
        if (fd < 0) throw db::AppError::io(std::generic_category().message(errno));
        ::close(fd);
        path_ = name;
    }
    ~RestoreCopy() {
        if (path_.empty()) return;
        db::remove_db_files(path_);
        ::unlink((path_.native() + "-journal").c_str());
    }
    RestoreCopy(const RestoreCopy&) = delete;
    RestoreCopy& operator=(const RestoreCopy&) = delete;

    const fs::path& path() const { return path_; }
    void moved_into_place() { path_.clear(); }

private:
    fs::path path_;
};

// Copies the backup and its side files, then checks and settles the copy into one whole file.
void prepare_copy(const fs::path& source, const fs::path& copy) {
    copy_file_synced(source, copy);
    for (const char* suffix : kSideFiles) {
        const fs::path side(source.native() + suffix);
        const EntryKind kind = entry_kind(side);
        if (kind == EntryKind::Missing) continue;
        try {
            if (kind != EntryKind::RegularFile) throw db::AppError::io("not a file");
            copy_file_synced(side, fs::path(copy.native() + suffix));
        } catch (const db::AppError&) {
            throw db::AppError::invalid_input("the backup's " + std::string(suffix + 1) +
                                              " file cannot be read, so its latest changes would be lost");
        }
    }
    switch (db::check_backup_copy(copy)) {
    case db::BackupSource::Usable: break;
    case db::BackupSource::Unreadable: throw db::AppError::invalid_input("that file is not a readable database");
    case db::BackupSource::NotABackup: throw db::AppError::invalid_input("that file is not a Corvanta backup");
    }
    db::settle_restored_copy(copy);
    sync_file(copy);
}

// Puts `file` in place of the closed live data file. The live log goes first: replayed onto the
// new file it would corrupt it, and the old file no longer needs it once fully checkpointed.
void move_over_live(const fs::path& file, const fs::path& live) {
    const auto live_files = db::data_file_set(live);
    remove_if_present(live_files[1]);
    remove_if_present(live_files[2]);
    sync_folder(live.parent_path());
    rename_over(file, live);
}

// After the restored file failed to open: the safety copy goes back in place the same way, and
// the state keeps the empty in-memory database if even that cannot be opened.
void recover_from_safety_copy(db::Db::Guard& guard, const fs::path& live, const fs::path& safety_copy) noexcept {
    try {
        RestoreCopy copy(live.parent_path());
        copy_file_synced(safety_copy, copy.path());
        move_over_live(copy.path(), live);
        copy.moved_into_place();
        guard.replace(db::open_database(live));
    } catch (const db::AppError&) {
    }
}

// Written under a temporary name first: a kill mid-copy must not leave a half file under a name
// that reads as a finished safety copy.
fs::path write_safety_copy(db::Connection& connection, const fs::path& folder, const std::string& prefix) {
    const fs::path path = unused_safety_copy_path(folder, prefix, utc_file_time());
    const fs::path temp = with_extension(path, "db.partial");
    remove_if_present(temp);
    db::vacuum_into(connection, temp);
    sync_file(temp);
    rename_over(temp, path);
    return path;
}

}  // namespace

fs::path unused_safety_copy_path(const fs::path& folder, const std::string& prefix, const std::string& time) {
    constexpr int kMostTries = 10000;
    fs::path path = folder / (prefix + time + ".db");
    for (int n = 2; n <= kMostTries; ++n) {
        std::error_code ec;
        if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) break;
        path = folder / (prefix + time + "-" + std::to_string(n) + ".db");
    }
    return path;
}

void remove_restore_leftovers(const fs::path& folder) noexcept {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (name.starts_with(kRestoreCopyPrefix) || (name.starts_with("corvanta-before-") && name.ends_with(".db.partial")))
            ::unlink(it->path().c_str());
    }
}

void backup_database(const shell::AppHandle& app, db::Db& db, const std::string& dest) {
    const fs::path target = path_from_text(dest);
    if (entry_kind(target) == EntryKind::Other) {
        throw db::AppError::invalid_input("that is not a file; choose another name for the backup");
    }
    refuse_live_data_file(app, target);
    const fs::path temp = with_extension(target, "db.partial");
    remove_if_present(temp);
    // SQLite writes into an empty file; made here, a failure names the file the user chose rather
    // than the temporary.
    if (const int error = create_empty_file(temp)) {
        throw db::AppError::io("cannot write " + text::display_path(target) + ": " +
                               std::generic_category().message(error));
    }
    {
        auto guard = db.lock();
        db::vacuum_into(*guard, temp);
    }
    sync_file(temp);
    rename_over(temp, target);
}

void erase_all_data(const shell::AppHandle& app, db::Db& db, const std::string& confirmation) {
    if (confirmation != "ERASE") throw db::AppError::invalid_input("confirmation phrase did not match");
    const fs::path folder = data_dir(app);
    auto guard = db.lock();
    write_safety_copy(*guard, folder, "corvanta-before-erase-");
    db::erase_all_rows(*guard);
}

void restore_database(const shell::AppHandle& app, db::Db& db, const std::string& src) {
    const fs::path source = restore_source(src);
    const fs::path folder = data_dir(app);
    const fs::path live = folder / kDataFileName;

    // Copied while other commands write to it, it could be torn.
    std::error_code ec;
    if (fs::equivalent(source, live, ec)) {
        throw db::AppError::invalid_input("that is the data file in use; choose a backup file");
    }
    RestoreCopy copy(folder);
    prepare_copy(source, copy.path());

    auto guard = db.lock();

    // The live log is deleted before the swap; the old file must not need it.
    if (!db::checkpoint_whole_log(*guard)) {
        throw db::AppError::invalid_input("the data file is in use by another program; close it and try again");
    }
    const fs::path safety_copy = write_safety_copy(*guard, folder, "corvanta-before-restore-");
    // The data file must be closed before it can be replaced.
    guard.replace(db::open_in_memory());
    move_over_live(copy.path(), live);
    copy.moved_into_place();
    try {
        guard.replace(db::open_database(live));
    } catch (const db::AppError&) {
        recover_from_safety_copy(guard, live, safety_copy);
        throw;
    }
}

}  // namespace corvanta::commands
