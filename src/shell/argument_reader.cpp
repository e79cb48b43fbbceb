#include "shell/argument_reader.h"

#include <limits>

namespace corvanta::shell {

ArgumentReader::ArgumentReader(std::string_view command, std::string_view args_json) : command_(command) {
    try {
        object_ = json::parse(args_json);
    } catch (const json::ReadError&) {
    }
    if (object_.kind != json::Kind::Object) {
        object_ = json::Value{};
        object_.kind = json::Kind::Object;
    }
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
