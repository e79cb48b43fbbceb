#pragma once
// Protocols: the practice's own and the built-in ones the page seeds at every start.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "json/reader.h"
#include "json/writer.h"

namespace corvanta::db {

struct Protocol {
    std::string id;
    std::string name;
    std::string test_type;
    std::string params_json;
    bool is_builtin = false;
    bool archived = false;
    std::string created_at;
};

struct ProtocolInput {
    std::string name;
    std::string test_type;
    std::string params_json;
};

// One built-in entry: an array of exactly three strings (name, test type, parameter text).
struct BuiltinProtocolDef {
    std::string name;
    std::string test_type;
    std::string params_json;
};

// Throw json::ReadError.
ProtocolInput read_protocol_input(const json::Value& value);
BuiltinProtocolDef read_builtin_protocol_def(const json::Value& value);
std::vector<BuiltinProtocolDef> read_builtin_protocol_defs(const json::Value& value);

Protocol protocol_from_row(const Statement& row);
void write_json(json::Writer& out, const Protocol& protocol);
std::string to_json(const Protocol& protocol);
std::string to_json(const std::vector<Protocol>& protocols);

Protocol fetch_protocol(Connection& connection, std::string_view id);
// Non-archived protocols, built-in first, then by name.
std::vector<Protocol> list_protocols(Connection& connection);
// Without an id: a new user protocol. With one: overwrites a user protocol.
Protocol save_protocol(Connection& connection, const std::optional<std::string>& id,
                       const ProtocolInput& input);
void archive_protocol(Connection& connection, std::string_view id);
// Creates missing built-in protocols by name and refreshes those whose parameter text differs.
void seed_builtin_protocols(Connection& connection, const std::vector<BuiltinProtocolDef>& defs);

}  // namespace corvanta::db
