#pragma once
// The application context: everything the shell needs before it opens the window, fixed at build.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "shell/assets.h"
#include "shell/config.h"

namespace corvanta::shell {

inline constexpr int kWindowIconSize = 32;

struct Context {
    WindowConfig window;
    std::string policy;
    const AssetTable* assets = nullptr;
    std::span<const std::uint8_t> window_icon_rgba;  // 32 by 32, 8 bits per channel
};

// Checks the embedded parts and assembles the context; throws when they are unusable.
Context build_context(const AssetTable& assets, std::span<const std::uint8_t> window_icon_rgba);

inline constexpr std::size_t kContextThreadStackBytes = 8 * 1024 * 1024;

struct ContextThreadResult {
    std::optional<Context> context;
    bool thread_failed = false;  // the thread could not be started
    std::string error;           // what building the context threw
};

// Runs `build` on a thread of its own with an 8 MiB stack and waits for it.
ContextThreadResult build_on_context_thread(const std::function<Context()>& build);

}  // namespace corvanta::shell
