#include "commands/maintenance.h"

#include <sqlite3.h>

#include <cerrno>
#include <system_error>
#include <filesystem>
#include <memory>
#include <optional>
#include <unistd.h>

#include "commands/files.h"
#include "commands/setup.h"
#include "commands/text.h"

namespace corvanta::commands {

namespace fs = std::filesystem;

namespace {

constexpr const char* kVacuumInto = "VACUUM INTO ?1";
constexpr const char* kCountPatientsTable =
    "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='patients'";
constexpr const char* kEraseStatements[] = {
    "DELETE FROM trials", "DELETE FROM sessions", "DELETE FROM protocols", "DELETE FROM patients",
    "DELETE FROM settings",
};
constexpr const char* kDataLocationTempName = "data_location.tmp";
constexpr int kStoreOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;

void vacuum_into(db::Connection& connection, const fs::path& target) {
    connection.prepare(kVacuumInto).bind(1, target.native()).run();
}

fs::path safety_copy_path(const fs::path& folder, const char* prefix) {
    return folder / (std::string(prefix) + utc_file_time() + ".db");
}

db::Connection open_in_memory() {
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &handle, kStoreOpenFlags, nullptr);
    db::Connection connection(handle);
    if (rc != SQLITE_OK) {
        if (handle == nullptr) throw db::AppError::database(sqlite3_errstr(rc));
        db::throw_sqlite(handle);
    }
    return connection;
}

// Whether `src` opens read-only as a database that has a `patients` table.
void check_backup_source(const std::string& src) {
    if (!is_whole_path(src)) throw db::AppError::invalid_input("that file is not a readable database");
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(src.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> handle(raw, sqlite3_close);
    if (rc != SQLITE_OK) throw db::AppError::invalid_input("that file is not a readable database");

    sqlite3_stmt* raw_statement = nullptr;
    bool has_patients = false;
    if (sqlite3_prepare_v2(handle.get(), kCountPatientsTable, -1, &raw_statement, nullptr) == SQLITE_OK) {
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw_statement, sqlite3_finalize);
        has_patients = sqlite3_step(statement.get()) == SQLITE_ROW && sqlite3_column_int64(statement.get(), 0) > 0;
    }
    if (!has_patients) throw db::AppError::invalid_input("that file is not a Corvanta backup");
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

// Renaming over the data file in use, or over its -wal or -shm file, would leave the open
// connection writing to an unlinked file while its log is replayed onto the new one.
void refuse_live_data_file(const shell::AppHandle& app, const fs::path& target) {
    std::error_code ec;
    const fs::path folder = fs::canonical(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec);
    if (ec || target.filename().empty()) return;
    const std::optional<fs::path> data_folder = find_data_dir(app);
    if (!data_folder) return;
    const fs::path live = fs::canonical(*data_folder, ec) / kDataFileName;
    if (ec) return;
    const fs::path named = folder / target.filename();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (named == fs::path(live.native() + suffix)) {
            throw db::AppError::invalid_input("the data file in use cannot be replaced; choose another file");
        }
    }
}

void remove_entry_if_present(const fs::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw db::AppError::io(std::generic_category().message(errno));
}

}  // namespace

void backup_database(const shell::AppHandle& app, db::Db& db, const std::string& dest) {
    const fs::path target = path_from_text(dest);
    refuse_live_data_file(app, target);
    const fs::path temp = with_extension(target, "db.partial");
    remove_entry_if_present(temp);
    {
        auto guard = db.lock();
        vacuum_into(*guard, temp);
    }
    sync_file(temp);
    rename_over(temp, target);
}

void save_binary_file(const shell::AppHandle& app, const std::string& path,
                      const std::vector<std::uint8_t>& contents) {
    const fs::path target = path_from_text(path);
    refuse_live_data_file(app, target);
    replace_file(with_extension(target, "partial"), target,
                 std::string_view(reinterpret_cast<const char*>(contents.data()), contents.size()));
}

void erase_all_data(const shell::AppHandle& app, db::Db& db, const std::string& confirmation) {
    if (confirmation != "ERASE") throw db::AppError::invalid_input("confirmation phrase did not match");
    const fs::path safety_copy = safety_copy_path(data_dir(app), "corvanta-before-erase-");
    auto guard = db.lock();
    vacuum_into(*guard, safety_copy);
    sync_file(safety_copy);
    db::Transaction transaction(*guard);
    for (const char* statement : kEraseStatements) guard->execute(statement);
    transaction.commit();
}

void restore_database(const shell::AppHandle& app, db::Db& db, const std::string& src) {
    check_backup_source(src);
    const fs::path folder = data_dir(app);
    const fs::path live = folder / kDataFileName;
    const fs::path safety_copy = safety_copy_path(folder, "corvanta-before-restore-");

    auto guard = db.lock();
    vacuum_into(*guard, safety_copy);
    sync_file(safety_copy);
    // The data file must be closed before it can be replaced.
    guard.replace(open_in_memory());
    remove_db_files(live);
    try {
        copy_file_synced(src, live);
    } catch (const db::AppError&) {
        recover_from_safety_copy(guard, live, safety_copy);
        throw;
    }
    try {
        guard.replace(db::open_database(live));
    } catch (const db::AppError&) {
        remove_db_files(live);
        recover_from_safety_copy(guard, live, safety_copy);
        throw;
    }
}

void set_data_location(const shell::AppHandle& app, db::Db& db, const std::string& dest_dir) {
    const fs::path destination(dest_dir);
    std::error_code ec;
    if (!is_whole_path(dest_dir) || !fs::is_directory(destination, ec)) throw db::AppError::invalid_input("the chosen location is not a folder");

    const fs::path current = data_dir(app);
    std::error_code ec_destination;
    std::error_code ec_current;
    const fs::path canonical_destination = fs::canonical(destination, ec_destination);
    const fs::path canonical_current = fs::canonical(current, ec_current);
    if (!ec_destination && !ec_current && canonical_destination == canonical_current) {
        throw db::AppError::invalid_input("the data file is already in that folder");
    }

    const fs::path new_file = destination / kDataFileName;
    // A dangling link counts as an entry: the copy must never write through it.
    if (fs::symlink_status(new_file, ec).type() != fs::file_type::not_found) {
        throw db::AppError::invalid_input(
            "that folder already contains a Corvanta data file. Choose a different folder, or move that file away first.");
    }

    const shell::PathResult app_dir = app.app_data_dir();
    if (!app_dir.path) throw db::AppError::invalid_input(app_dir.error);
    fs::create_directories(*app_dir.path, ec);
    if (ec) throw db::AppError::io(ec.message());
    const fs::path pointer = *app_dir.path / kDataLocationFileName;
    const fs::path pointer_temp = *app_dir.path / kDataLocationTempName;

    auto guard = db.lock();
    vacuum_into(*guard, new_file);
    const std::optional<std::string> old_pointer = read_text_file(pointer);
    try {
        // The pointer must never name a file that is not complete on the disk.
        sync_file(new_file);
        replace_file(pointer_temp, pointer, dest_dir);
    } catch (const db::AppError&) {
        remove_db_files(new_file);
        throw;
    }
    try {
        guard.replace(db::open_database(new_file));
    } catch (const db::AppError&) {
        try {
            if (old_pointer) {
                replace_file(pointer_temp, pointer, *old_pointer);
            } else {
                remove_entry_if_present(pointer);
            }
        } catch (const db::AppError&) {
        }
        remove_db_files(new_file);
        throw;
    }
}

std::string get_data_file_path(const shell::AppHandle& app) { return display_path(data_dir(app) / kDataFileName); }

}  // namespace corvanta::commands
