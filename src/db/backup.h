#pragma once
// Whole-file work on data files: copies made by SQLite, checking a file offered as a backup,
// erasing every row, and the -wal and -shm files SQLite keeps beside a data file.
#include <array>
#include <filesystem>

#include "db/database.h"

namespace corvanta::db {

// A data file followed by its -wal and -shm files.
std::array<std::filesystem::path, 3> data_file_set(const std::filesystem::path& data_file);

// Deletes the data file, then its -wal and -shm files; every failure (a missing file included)
// is ignored.
void remove_db_files(const std::filesystem::path& data_file) noexcept;

// A complete, consistent copy of the database at `target` ("VACUUM INTO"). SQLite refuses a
// target that exists and is not empty. Database error on failure.
void vacuum_into(Connection& connection, const std::filesystem::path& target);

// An empty in-memory database that holds the state while the data file is replaced.
Connection open_in_memory();

enum class BackupSource { Usable, Unreadable, NotABackup };

// Opens the private copy of a backup on a connection of its own (which brings in the copy's -wal),
// closed again before this returns, looks for a `patients` table, and checks the file's
// structure: a damaged file is Unreadable. Never run on the backup itself: reading a file in
// write-ahead mode writes beside it.
BackupSource check_backup_copy(const std::filesystem::path& copy);

// Writes the whole write-ahead log into the data file and empties it. False when another
// connection holds it open, so the file alone would miss committed changes.
bool checkpoint_whole_log(Connection& connection);

// Brings a checked copy of a backup to the current schema and writes its log into it, so that it
// is whole as one file; Database error when a migration fails or the log cannot be written in.
void settle_restored_copy(const std::filesystem::path& copy);

// Deletes every row of every table, children first, in one transaction; rolled back on failure.
void erase_all_rows(Connection& connection);

}  // namespace corvanta::db
