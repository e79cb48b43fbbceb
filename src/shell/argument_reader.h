#pragma once
// Reading a command's argument object with the project's JSON reader. Shell commands and the
// program's commands (through commands::Arguments) both use it, so their refusals read alike:
//   invalid args `value` for command `set_fullscreen`: invalid type: string "yes", expected a boolean
//   invalid args `message` for command `message`: command message missing required key message
#include <cstdint>
#include <optional>
#include <vector>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "json/reader.h"

namespace corvanta::shell {

// A refused argument; what() is the whole text the page receives.
class ArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ArgumentReader {
public:
    // Text that is JSON but not an object holds no keys: every key is then missing. Text that is
    // not JSON is refused, at the first key read, with the parser's message, naming the key in
    // whose value the parser stopped when there is one.
    // `byte_array_key`: the key of the command's byte array, if it has one, which is read
    // straight into bytes while the text is parsed.
    ArgumentReader(std::string_view command, std::string_view args_json, std::string_view byte_array_key = {});

    // The member of that key, or null when absent.
    const json::Value* find(std::string_view key) const;
    const json::Value& object() const { return object_; }
    std::string_view command() const { return command_; }

    // `read` turns the key's value into what the command needs or throws json::ReadError.
    template <typename Read>
    using Result = std::invoke_result_t<Read, const json::Value&>;

    template <typename Read>
    Result<Read> required(std::string_view key, Read read) const {
        return guarded(key, read, present(key));
    }

    // Absent or null: nullopt.
    template <typename Read>
    std::optional<Result<Read>> optional(std::string_view key, Read read) const {
        const json::Value* value = find(key);
        if (value == nullptr || value->is_null()) return std::nullopt;
        return guarded(key, read, *value);
    }

    std::string string(std::string_view key) const { return required(key, json::read_string); }
    std::optional<std::string> optional_string(std::string_view key) const { return optional(key, json::read_string); }
    bool boolean(std::string_view key) const { return required(key, json::read_bool); }
    std::optional<bool> optional_boolean(std::string_view key) const { return optional(key, json::read_bool); }
    // Once only for the byte array key: its bytes are moved out.
    std::vector<std::uint8_t> byte_array(std::string_view key);

    [[noreturn]] void refuse(std::string_view key, std::string_view reason) const;
    // Refuses text that is not JSON; every key read checks it, and so does a command that reads none.
    void require_parsed() const;

private:
    // The member of that key; refused as missing when absent.
    const json::Value& present(std::string_view key) const;

    template <typename Read>
    Result<Read> guarded(std::string_view key, Read read, const json::Value& value) const {
        try {
            return read(value);
        } catch (const json::ReadError& error) {
            refuse(key, error.what());
        }
    }

    std::string command_;
    json::Value object_;
    std::optional<json::ParseError> parse_error_;
    std::string byte_array_key_;
    json::ByteArrayMember bytes_;
};

// A 32-bit integer: "invalid value: integer `4294967296`, expected i32" beyond its range.
std::int32_t read_i32(const json::Value& value);

}  // namespace corvanta::shell
