#include "shell/ipc_reply.h"

#include <nlohmann/json.hpp>

#include "json/writer.h"

namespace corvanta::shell {

IpcReply IpcReply::value(const nlohmann::json& result) { return {true, result.dump()}; }

IpcReply IpcReply::error(std::string_view message) { return {false, json::quote(message)}; }

}  // namespace corvanta::shell
