#include "commands/maintenance.h"

#include <filesystem>

#include "commands/data_location.h"
#include "commands/files.h"
#include "db/backup.h"

namespace corvanta::commands {

namespace fs = std::filesystem;

namespace {

fs::path safety_copy_path(const fs::path& folder, const char* prefix) {
    return folder / (std::string(prefix) + utc_file_time() + ".db");
}

void check_backup_source(const std::string& src) {
    switch (db::check_backup_source(src)) {
    case db::BackupSource::Usable: return;
    case db::BackupSource::Unreadable: throw db::AppError::invalid_input("that file is not a readable database");
    case db::BackupSource::NotABackup: throw db::AppError::invalid_input("that file is not a Corvanta backup");
    }
}

// Puts the safety copy back as the live file and switches to it; when that cannot be opened the
// state keeps what it holds (the empty in-memory database).
void recover_from_safety_copy(db::Db::Guard& guard, const fs::path& live, const fs::path& safety_copy) noexcept {
    try {
        copy_file_synced(safety_copy, live);
    } catch (const db::AppError&) {
    }
    try {
        guard.replace(db::open_database(live));
    } catch (const db::AppError&) {
    }
}


}  // namespace

void backup_database(const shell::AppHandle& app, db::Db& db, const std::string& dest) {
    const fs::path target = path_from_text(dest);
    refuse_live_data_file(app, target);
    const fs::path temp = with_extension(target, "db.partial");
    remove_if_present(temp);
    {
        auto guard = db.lock();
        db::vacuum_into(*guard, temp);
    }
    sync_file(temp);
    rename_over(temp, target);
}

void erase_all_data(const shell::AppHandle& app, db::Db& db, const std::string& confirmation) {
    if (confirmation != "ERASE") throw db::AppError::invalid_input("confirmation phrase did not match");
    const fs::path safety_copy = safety_copy_path(data_dir(app), "corvanta-before-erase-");
    auto guard = db.lock();
    db::vacuum_into(*guard, safety_copy);
    sync_file(safety_copy);
    db::erase_all_rows(*guard);
}

void restore_database(const shell::AppHandle& app, db::Db& db, const std::string& src) {
    check_backup_source(src);
    const fs::path folder = data_dir(app);
    const fs::path live = folder / kDataFileName;
    const fs::path safety_copy = safety_copy_path(folder, "corvanta-before-restore-");

    auto guard = db.lock();
    db::vacuum_into(*guard, safety_copy);
    sync_file(safety_copy);
    // The data file must be closed before it can be replaced.
    guard.replace(db::open_in_memory());
    db::remove_db_files(live);
    try {
        copy_file_synced(src, live);
    } catch (const db::AppError&) {
        recover_from_safety_copy(guard, live, safety_copy);
        throw;
    }
    try {
        guard.replace(db::open_database(live));
    } catch (const db::AppError&) {
        db::remove_db_files(live);
        recover_from_safety_copy(guard, live, safety_copy);
        throw;
    }
}

}  // namespace corvanta::commands
