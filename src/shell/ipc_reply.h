#pragma once
// One answer to the page, from the program's commands and from the shell's modules alike.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace corvanta::shell {

struct IpcReply {
    bool ok = false;
    // ok: the result as JSON text; otherwise the error's text as a JSON string.
    std::string json;

    static IpcReply value(const nlohmann::json& result);
    static IpcReply error(std::string_view message);
};

}  // namespace corvanta::shell
