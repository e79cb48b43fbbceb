#pragma once
// Reading one command's arguments out of its argument object, with the shell's refusal texts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/reader.h"
#include "shell/app.h"

namespace corvanta::db {
class Db;
}

namespace corvanta::commands {

// A refusal that ends the request before the command's body runs; what() is the text the page
// receives.
class ArgumentError : public std::exception {
public:
    explicit ArgumentError(std::string text) : text_(std::move(text)) {}
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

// The arguments of one request, read in the order the command asks for them.
class Arguments {
public:
    // `byte_array_key`: the key of the command's byte array, if it has one, which is read
    // straight into bytes while the text is parsed.
    Arguments(shell::AppHandle& app, std::string_view command, std::string_view args_json,
              std::string_view byte_array_key = {});

    shell::AppHandle& app() { return app_; }

    // The managed database state; refused when none is registered.
    std::shared_ptr<db::Db> db();

    std::string required_string(std::string_view key);
    std::optional<std::string> optional_string(std::string_view key);
    bool flag(std::string_view key);
    std::vector<std::uint8_t> byte_array(std::string_view key);

    // A structured input: `read` turns the key's value into a record or throws json::ReadError.
    template <typename Reader>
    auto structured(std::string_view key, Reader read) {
        const json::Value& value = required(key);
        try {
            return read(value);
        } catch (const json::ReadError& error) {
            refuse(key, error.what());
        }
    }

private:
    const json::Value& required(std::string_view key);
    [[noreturn]] void refuse(std::string_view key, std::string_view reason) const;

    shell::AppHandle& app_;
    std::string_view command_;
    json::Value object_;
    std::string_view byte_array_key_;
    json::ByteArrayMember bytes_;
};

}  // namespace corvanta::commands
