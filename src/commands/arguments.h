#pragma once
// Reading one command's arguments out of its argument object, with the shell's refusal texts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app_handle.h"
#include "shell/argument_reader.h"

namespace corvanta::db {
class Db;
}

namespace corvanta::commands {

// A refusal that ends the request before the command's body runs; what() is the text the page
// receives.
using ArgumentError = shell::ArgumentError;

// The arguments of one request, read in the order the command asks for them, in the words of
// the command table.
class Arguments : public shell::ArgumentReader {
public:
    Arguments(shell::AppHandle& app, std::string_view command, std::string_view args_json,
              std::string_view byte_array_key = {})
        : ArgumentReader(command, args_json, byte_array_key), app_(app) {}

    shell::AppHandle& app() { return app_; }

    // The managed database state; refused when none is registered.
    std::shared_ptr<db::Db> db();

    std::string required_string(std::string_view key) const { return string(key); }
    bool flag(std::string_view key) const { return boolean(key); }

    // A structured input: `read` turns the key's value into a record or throws json::ReadError.
    template <typename Reader>
    auto structured(std::string_view key, Reader read) const {
        return required(key, read);
    }

private:
    shell::AppHandle& app_;
};

}  // namespace corvanta::commands
