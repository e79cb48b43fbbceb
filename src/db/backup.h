#pragma once
// Whole-file work on data files: copies made by SQLite, checking a file offered as a backup,
// erasing every row, and the -wal and -shm files SQLite keeps beside a data file.
#include <array>
#include <filesystem>
#include <string_view>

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

// Opens `path` read-only on a connection of its own, closed again before this returns, looks for
// a `patients` table, and checks the file's structure: a damaged file is Unreadable.
BackupSource check_backup_source(std::string_view path);

// Deletes every row of every table, children first, in one transaction; rolled back on failure.
void erase_all_rows(Connection& connection);

}  // namespace corvanta::db
