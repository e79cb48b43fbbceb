#include "commands/dispatch.h"

namespace corvanta::commands {

std::optional<Reply> dispatch(shell::AppHandle&, std::string_view, std::string_view) noexcept {
    return std::nullopt;
}

}  // namespace corvanta::commands
