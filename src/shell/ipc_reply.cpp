#include "shell/ipc_reply.h"

#include <nlohmann/json.hpp>

#include "json/writer.h"

namespace corvanta::shell {

IpcReply IpcReply::value(const nlohmann::json& result) {
    // File names from the system need not be UTF-8; such bytes must not end the program.
    return {true, result.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

IpcReply IpcReply::error(std::string_view message) { return {false, json::quote(message)}; }

}  // namespace corvanta::shell
