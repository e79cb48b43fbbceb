#pragma once
// Commands that look after the data file as a whole. Failures throw db::AppError.
#include <filesystem>
#include <string>

#include "db/database.h"
#include "shell/app_handle.h"

namespace corvanta::commands {

// A consistent copy of the live database at `dest`, written through "<dest stem>.db.partial".
void backup_database(const shell::AppHandle& app, db::Db& db, const std::string& dest);

// Deletes every row after a safety copy; `confirmation` must be exactly "ERASE".
void erase_all_data(const shell::AppHandle& app, db::Db& db, const std::string& confirmation);

// Replaces the live data file by the backup at `src` (with its -wal), keeping a safety copy. The
// backup is only read; the work happens on a private copy that is moved over the live file at
// the end, so the live file is at every moment the old data or the whole restored data.
void restore_database(const shell::AppHandle& app, db::Db& db, const std::string& src);

// The safety copy's path: `prefix` + `time` + ".db", or with "-2", "-3" ... before ".db" when
// that name is taken.
std::filesystem::path unused_safety_copy_path(const std::filesystem::path& folder, const std::string& prefix,
                                              const std::string& time);

// Deletes the private copies a restore that was cut off left in the data folder.
void remove_restore_leftovers(const std::filesystem::path& folder) noexcept;

}  // namespace corvanta::commands
