#include "commands/arguments.h"

#include "db/database.h"

namespace corvanta::commands {

Arguments::Arguments(shell::AppHandle& app, std::string_view command, std::string_view args_json,
                     std::string_view byte_array_key)
    : app_(app), command_(command), byte_array_key_(byte_array_key) {
    // Arguments that are not a JSON object hold no keys: every key is then missing.
    try {
        object_ = byte_array_key.empty() ? json::parse(args_json) : json::parse(args_json, byte_array_key, bytes_);
    } catch (const json::ReadError&) {
    }
    if (object_.kind != json::Kind::Object) {
        object_ = json::Value{};
        object_.kind = json::Kind::Object;
    }
}

std::shared_ptr<db::Db> Arguments::db() {
    auto state = app_.state().try_get<db::Db>();
    if (!state) {
        throw ArgumentError("state not managed for field `db` on command `" + std::string(command_) +
                            "`");
    }
    return state;
}

const json::Value& Arguments::required(std::string_view key) {
    const json::Value* value = object_.find(key);
    if (value == nullptr) {
        refuse(key, "command " + std::string(command_) + " missing required key " + std::string(key));
    }
    return *value;
}

std::string Arguments::required_string(std::string_view key) { return structured(key, json::read_string); }

std::optional<std::string> Arguments::optional_string(std::string_view key) {
    try {
        return json::read_optional_string(object_.find(key));
    } catch (const json::ReadError& error) {
        refuse(key, error.what());
    }
}

bool Arguments::flag(std::string_view key) { return structured(key, json::read_bool); }

std::vector<std::uint8_t> Arguments::byte_array(std::string_view key) {
    const json::Value& value = required(key);
    if (key != byte_array_key_ || value.kind != json::Kind::Array) return structured(key, json::read_bytes);
    if (bytes_.refusal) refuse(key, *bytes_.refusal);
    return std::move(bytes_.bytes);
}

void Arguments::refuse(std::string_view key, std::string_view reason) const {
    throw ArgumentError("invalid args `" + std::string(key) + "` for command `" + std::string(command_) +
                        "`: " + std::string(reason));
}

}  // namespace corvanta::commands
