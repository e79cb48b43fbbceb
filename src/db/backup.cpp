/*
 * Does the SQLite side of backup, restore and erase. A restore passes a private copy through
 * check_backup_copy, which judges it, and then settle_restored_copy, which migrates it and folds
 * its log in, so that a single file can be moved over the live one. The live connection is
 * checkpointed separately, because its log is deleted before that move.
 */
#include "db/backup.h"

#include <sqlite3.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <system_error>

namespace corvanta::db {

namespace fs = std::filesystem;

namespace {

constexpr const char* kVacuumInto = "VACUUM INTO ?1";
constexpr const char* kCountPatientsTable =
    "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='patients'";
constexpr const char* kQuickCheck = "PRAGMA quick_check";
constexpr const char* kCheckpointTruncate = "PRAGMA wal_checkpoint(TRUNCATE)";
constexpr const char* kLeaveWal = "PRAGMA journal_mode = DELETE";
// The order matters because open_database turns foreign keys on: a row that others still refer to
// may not be deletable.
constexpr const char* kEraseStatements[] = {
    "DELETE FROM trials", "DELETE FROM sessions", "DELETE FROM protocols", "DELETE FROM patients",
    "DELETE FROM settings",
};

}  // namespace

// Callers index the result, so the order is fixed: 1 is the -wal file and 2 the -shm file.
std::array<fs::path, 3> data_file_set(const fs::path& data_file) {
    return {data_file, fs::path(data_file.native() + "-wal"), fs::path(data_file.native() + "-shm")};
}

void remove_db_files(const fs::path& data_file) noexcept {
    try {
        for (const fs::path& file : data_file_set(data_file)) ::unlink(file.c_str());
    } catch (...) {
    }
}

void vacuum_into(Connection& connection, const fs::path& target) {
    connection.prepare(kVacuumInto).bind(1, target.native()).run();
}

Connection open_in_memory() { return open_connection(":memory:"); }

BackupSource check_backup_copy(const fs::path& copy) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(copy.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // Owns the handle before rc is looked at, since SQLite can return one even when opening fails.
    // sqlite3_close refuses while a statement is not finalized, so both statements below end in
    // inner blocks.
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> handle(raw, sqlite3_close);
    if (rc != SQLITE_OK) return BackupSource::Unreadable;

    sqlite3_stmt* raw_statement = nullptr;
    bool has_patients = false;
    if (sqlite3_prepare_v2(handle.get(), kCountPatientsTable, -1, &raw_statement, nullptr) == SQLITE_OK) {
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw_statement, sqlite3_finalize);
        has_patients = sqlite3_step(statement.get()) == SQLITE_ROW && sqlite3_column_int64(statement.get(), 0) > 0;
    }
    if (!has_patients) return BackupSource::NotABackup;
    // A file damaged past its first page still names its tables; restoring it would put a broken
    // data file in place of a sound one and report success.
    bool sound = false;
    if (sqlite3_prepare_v2(handle.get(), kQuickCheck, -1, &raw_statement, nullptr) == SQLITE_OK) {
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw_statement, sqlite3_finalize);
        const unsigned char* first =
            sqlite3_step(statement.get()) == SQLITE_ROW ? sqlite3_column_text(statement.get(), 0) : nullptr;
        // A sound file gives the single row "ok". The text is compared before the next step, which
        // invalidates it.
        sound = first != nullptr && std::string_view(reinterpret_cast<const char*>(first)) == "ok" &&
                sqlite3_step(statement.get()) == SQLITE_DONE;
    }
    return sound ? BackupSource::Usable : BackupSource::Unreadable;
}

bool checkpoint_whole_log(Connection& connection) {
    Statement checkpoint = connection.prepare(kCheckpointTruncate);
    return checkpoint.step() && checkpoint.integer_at(0, "busy") == 0;
}

void settle_restored_copy(const fs::path& copy) {
    {
        // Opening switches the copy to WAL and migrates it; the block then closes the connection
        // before the side files are inspected.
        Connection connection = open_database(copy);
        Statement leave_wal = connection.prepare(kLeaveWal);
        // The mode stays "wal" when the log could not be written into the file.
        if (!leave_wal.step() || leave_wal.text_view(0, "journal_mode") != "delete") {
            throw AppError::database("the backup's recent changes could not be brought into it");
        }
    }
    std::error_code ec;
    const auto files = data_file_set(copy);
    // A check that itself fails counts as a log still present.
    if (fs::exists(files[1], ec) || ec) throw AppError::database("the backup's recent changes could not be brought into it");
    ::unlink(files[2].c_str());
}

void erase_all_rows(Connection& connection) {
    Transaction transaction(connection);
    for (const char* statement : kEraseStatements) connection.execute(statement);
    transaction.commit();
}

}  // namespace corvanta::db
