/*
 * Stores test protocols of two kinds in one table, told apart by is_builtin. User protocols are
 * created, overwritten and archived by id; built-in ones are matched by name, change only through
 * seeding and are refused by the save and archive calls. Both calls fetch the row first, which
 * also reports an unknown id as NotFound. Saving reads the row back, so the result carries the
 * column defaults.
 */
#include "db/protocols.h"

#include "db/ids.h"
#include "db/rows.h"

namespace corvanta::db {

namespace {

constexpr const char* kSelectById = "SELECT * FROM protocols WHERE id = ?1";
// is_builtin is 0 or 1, so descending order puts the built-in rows on top.
constexpr const char* kSelectListed = "SELECT * FROM protocols WHERE archived = 0 ORDER BY is_builtin DESC, name";
// is_builtin is left to its default of 0, so a row saved this way is a user protocol.
constexpr const char* kInsert = "INSERT INTO protocols (id, name, test_type, params_json) VALUES (?1, ?2, ?3, ?4)";
constexpr const char* kUpdate = "UPDATE protocols SET name = ?2, test_type = ?3, params_json = ?4 WHERE id = ?1";
constexpr const char* kArchive = "UPDATE protocols SET archived = 1 WHERE id = ?1";
// The partial unique index on built-in names turns a second insert of a name into a no-op.
constexpr const char* kSeedInsert =
    "INSERT OR IGNORE INTO protocols (id, name, test_type, params_json, is_builtin) VALUES (?1, ?2, ?3, ?4, 1)";
// The last condition skips rows whose parameter text is already current, so seeding the same
// definitions again rewrites nothing. The text is compared as it stands: a change in spacing alone
// counts as a difference.
constexpr const char* kSeedRefresh =
    "UPDATE protocols SET params_json = ?2, test_type = ?3 WHERE is_builtin = 1 AND name = ?1 AND params_json != ?2";

using Field = json::FieldSpec<ProtocolInput>;

const std::vector<Field>& input_fields() {
    static const std::vector<Field> fields{
        {"name", Field::Absent::Refuse, [](ProtocolInput& p, const json::Value& v) { p.name = json::read_string(v); }},
        {"test_type", Field::Absent::Refuse,
         [](ProtocolInput& p, const json::Value& v) { p.test_type = json::read_string(v); }},
        {"params_json", Field::Absent::Refuse,
         [](ProtocolInput& p, const json::Value& v) { p.params_json = json::read_string(v); }},
    };
    return fields;
}

// The columns of a protocol in the order of its JSON record.
const Column<Protocol> kColumns[] = {
    {"id", &Protocol::id},
    {"name", &Protocol::name},
    {"test_type", &Protocol::test_type},
    {"params_json", &Protocol::params_json},
    {"is_builtin", &Protocol::is_builtin},
    {"archived", &Protocol::archived},
    {"created_at", &Protocol::created_at},
};

}  // namespace

ProtocolInput read_protocol_input(const json::Value& value) {
    return json::read_struct(value, "ProtocolInput", input_fields());
}

// The three strings are taken by position: name, test type, parameter text.
BuiltinProtocolDef read_builtin_protocol_def(const json::Value& value) {
    auto parts = json::read_string_tuple(value, 3);
    return {std::move(parts[0]), std::move(parts[1]), std::move(parts[2])};
}

std::vector<BuiltinProtocolDef> read_builtin_protocol_defs(const json::Value& value) {
    return json::read_array<BuiltinProtocolDef>(value, read_builtin_protocol_def);
}

Protocol protocol_from_row(const Statement& row) { return record_from_row(row, kColumns); }

void write_json(json::Writer& out, const Protocol& protocol) { write_record(out, protocol, kColumns); }

std::string to_json(const Protocol& protocol) { return record_to_json(protocol); }

std::string to_json(const std::vector<Protocol>& protocols) { return list_to_json(protocols, 1024); }

// Finds archived protocols too, unlike the list.
Protocol fetch_protocol(Connection& connection, std::string_view id) {
    Statement statement(connection, kSelectById);
    statement.bind(1, id);
    if (!statement.step()) throw AppError::not_found("protocol " + std::string(id));
    return protocol_from_row(statement);
}

std::vector<Protocol> list_protocols(Connection& connection) {
    Statement statement(connection, kSelectListed);
    return collect_rows(statement, protocol_from_row);
}

Protocol save_protocol(Connection& connection, const std::optional<std::string>& id, const ProtocolInput& input) {
    // Only the syntax is checked here, before any database access; whether the parameters suit the
    // test type is not examined. An unlisted test_type is refused later by the table's CHECK, as a
    // Database error from run().
    if (auto error = json::syntax_error(input.params_json))
        throw AppError::invalid_input("protocol params is not valid JSON: " + *error);
    if (id) {
        // The fetch throws for an unknown id, so the update below has a row to change and needs no
        // check of changes().
        if (fetch_protocol(connection, *id).is_builtin)
            throw AppError::invalid_input("built-in protocols cannot be edited; save a copy");
        Statement statement(connection, kUpdate);
        statement.bind(1, *id).bind(2, input.name).bind(3, input.test_type).bind(4, input.params_json);
        statement.run();
        return fetch_protocol(connection, *id);
    }
    const std::string new_id = new_uuid_v4();
    Statement statement(connection, kInsert);
    statement.bind(1, new_id).bind(2, input.name).bind(3, input.test_type).bind(4, input.params_json);
    statement.run();
    return fetch_protocol(connection, new_id);
}

// The row stays in the table and only drops out of list_protocols, so sessions that refer to it
// keep a valid foreign key.
void archive_protocol(Connection& connection, std::string_view id) {
    if (fetch_protocol(connection, id).is_builtin)
        throw AppError::invalid_input("built-in protocols cannot be archived");
    Statement statement(connection, kArchive);
    statement.bind(1, id);
    statement.run();
}

// For each definition the insert adds a missing name and the refresh then updates an existing one.
// If "A" is stored with {"n":5} and arrives with {"n":6}, the insert is ignored, its fresh id is
// discarded, and the refresh writes the new text under the old id, so sessions still point to it.
// After a real insert the texts match and the refresh changes nothing.
void seed_builtin_protocols(Connection& connection, const std::vector<BuiltinProtocolDef>& defs) {
    Statement insert(connection, kSeedInsert);
    Statement refresh(connection, kSeedRefresh);
    for (const BuiltinProtocolDef& def : defs) {
        // Both statements are prepared once and reused, so each needs a reset before it takes the
        // next definition's values.
        insert.reset();
        insert.bind(1, new_uuid_v4()).bind(2, def.name).bind(3, def.test_type).bind(4, def.params_json);
        insert.run();
        refresh.reset();
        // The numbering differs from the insert: here ?1 is the name, ?2 the parameter text and ?3
        // the test type.
        refresh.bind(1, def.name).bind(2, def.params_json).bind(3, def.test_type);
        refresh.run();
    }
}

}  // namespace corvanta::db
