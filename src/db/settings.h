#pragma once
// Settings: key and JSON-text value pairs, stored and returned verbatim.
#include <optional>
#include <string>
#include <string_view>

#include "db/database.h"

namespace corvanta::db {

std::optional<std::string> read_setting(Connection& connection, std::string_view key);
void set_setting(Connection& connection, std::string_view key, std::string_view value_json);
void reset_settings(Connection& connection);

}  // namespace corvanta::db
