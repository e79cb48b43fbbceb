#pragma once
// Commands that look after the data file as a whole. Failures throw db::AppError.
#include <string>

#include "db/database.h"
#include "shell/app_handle.h"

namespace corvanta::commands {

// A consistent copy of the live database at `dest`, written through "<dest stem>.db.partial".
void backup_database(const shell::AppHandle& app, db::Db& db, const std::string& dest);

// Deletes every row after a safety copy; `confirmation` must be exactly "ERASE".
void erase_all_data(const shell::AppHandle& app, db::Db& db, const std::string& confirmation);

// Replaces the live data file by the backup at `src`, keeping a safety copy; every failure
// leaves working data in place when it can be reopened.
void restore_database(const shell::AppHandle& app, db::Db& db, const std::string& src);

}  // namespace corvanta::commands
