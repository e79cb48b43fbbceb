#pragma once
// Commands that look after the data file as a whole, and the writing of exported files.
// Failures throw db::AppError.
#include <cstdint>
#include <string>
#include <vector>

#include "db/database.h"
#include "shell/app.h"

namespace corvanta::commands {

// A consistent copy of the live database at `dest`, written through "<dest stem>.db.partial".
void backup_database(const shell::AppHandle& app, db::Db& db, const std::string& dest);

// Exactly `contents` at `path`, written through "<path stem>.partial".
void save_binary_file(const shell::AppHandle& app, const std::string& path,
                      const std::vector<std::uint8_t>& contents);

// Deletes every row after a safety copy; `confirmation` must be exactly "ERASE".
void erase_all_data(const shell::AppHandle& app, db::Db& db, const std::string& confirmation);

// Replaces the live data file by the backup at `src`, keeping a safety copy; every failure
// leaves working data in place when it can be reopened.
void restore_database(const shell::AppHandle& app, db::Db& db, const std::string& src);

// Copies the live database into `dest_dir`, points `data_location` at it and switches to it.
void set_data_location(const shell::AppHandle& app, db::Db& db, const std::string& dest_dir);

// The data file's full path as display text.
std::string get_data_file_path(const shell::AppHandle& app);

}  // namespace corvanta::commands
