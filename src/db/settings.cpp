/*
 * Reads, writes and clears rows of the settings table, one prepared statement per call, passing
 * the JSON text through without parsing it.
 */
#include "db/settings.h"

namespace corvanta::db {

namespace {

constexpr const char* kSelect = "SELECT value_json FROM settings WHERE key = ?1";
// A second write to the same key replaces its value; this needs a unique constraint on key.
constexpr const char* kUpsert =
    "INSERT INTO settings (key, value_json) VALUES (?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value_json = excluded.value_json";
constexpr const char* kDeleteAll = "DELETE FROM settings";

}  // namespace

std::optional<std::string> read_setting(Connection& connection, std::string_view key) {
    Statement statement(connection, kSelect);
    statement.bind(1, key);
    // An absent key is a normal result, not an error.
    if (!statement.step()) return std::nullopt;
    return statement.text("value_json");
}

void set_setting(Connection& connection, std::string_view key, std::string_view value_json) {
    Statement statement(connection, kUpsert);
    statement.bind(1, key).bind(2, value_json);
    statement.run();
}

void reset_settings(Connection& connection) {
    Statement statement(connection, kDeleteAll);
    statement.run();
}

}  // namespace corvanta::db
