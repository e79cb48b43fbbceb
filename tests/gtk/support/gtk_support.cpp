#include "gtk_support.h"

#include <array>
#include <chrono>

#include "shell/embedded_assets.h"

namespace corvanta::testing {

bool gtk_available() {
    static const bool available = gtk_init_check(nullptr, nullptr);
    return available;
}

bool pump_until(const std::function<bool()>& done, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(1000);
    }
    return true;
}

}  // namespace corvanta::testing

// The program's generated table is not part of the tests; these stand in for it.
namespace corvanta::generated {

const shell::AssetTable& embedded_assets() {
    static const shell::AssetTable table({}, {}, {});
    return table;
}

std::span<const std::uint8_t> window_icon_rgba() {
    static const std::array<std::uint8_t, 4096> icon{};
    return icon;
}

}  // namespace corvanta::generated
