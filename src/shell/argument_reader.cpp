#include "shell/argument_reader.h"

#include <limits>

namespace corvanta::shell {

ArgumentReader::ArgumentReader(std::string_view command, std::string_view args_json,
                               std::string_view byte_array_key)
    : command_(command), byte_array_key_(byte_array_key) {
    try {
        object_ = byte_array_key.empty() ? json::parse(args_json) : json::parse(args_json, byte_array_key, bytes_);
    } catch (const json::ParseError& error) {
        parse_error_ = error;
    }
    if (object_.kind != json::Kind::Object) {
        object_ = json::Value{};
        object_.kind = json::Kind::Object;
    }
}

std::vector<std::uint8_t> ArgumentReader::byte_array(std::string_view key) {
    const json::Value& value = present(key);
    if (key != byte_array_key_ || value.kind != json::Kind::Array) return required(key, json::read_bytes);
    if (bytes_.refusal) refuse(key, *bytes_.refusal);
    return std::move(bytes_.bytes);
}

const json::Value* ArgumentReader::find(std::string_view key) const {
    require_parsed();
    return object_.find(key);
}

void ArgumentReader::require_parsed() const {
    if (!parse_error_) return;
    if (!parse_error_->member().empty()) refuse(parse_error_->member(), parse_error_->what());
    throw ArgumentError("invalid args for command `" + command_ + "`: " + parse_error_->what());
}

const json::Value& ArgumentReader::present(std::string_view key) const {
    const json::Value* value = find(key);
    if (value == nullptr) refuse(key, "command " + command_ + " missing required key " + std::string(key));
    return *value;
}

void ArgumentReader::refuse(std::string_view key, std::string_view reason) const {
    throw ArgumentError("invalid args `" + std::string(key) + "` for command `" + command_ + "`: " +
                        std::string(reason));
}

std::int32_t read_i32(const json::Value& value) {
    const bool integer = value.kind == json::Kind::Unsigned || value.kind == json::Kind::Signed;
    if (!integer) json::throw_invalid_type(value, "i32");
    const bool fits = value.kind == json::Kind::Unsigned
                          ? value.unsigned_value <= std::uint64_t{std::numeric_limits<std::int32_t>::max()}
                          : value.signed_value >= std::numeric_limits<std::int32_t>::min();
    if (!fits) throw json::ReadError("invalid value: " + json::describe(value) + ", expected i32");
    return static_cast<std::int32_t>(value.kind == json::Kind::Unsigned ? value.unsigned_value : value.signed_value);
}

}  // namespace corvanta::shell
