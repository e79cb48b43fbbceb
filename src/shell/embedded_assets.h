#pragma once
// The page's files and the window icon, compiled into the program by tools/embed_assets.
// Only the program links the generated definitions; the core and its tests do not.
#include <cstdint>
#include <span>

#include "shell/assets.h"

namespace corvanta::generated {

const shell::AssetTable& embedded_assets();
std::span<const std::uint8_t> window_icon_rgba();

}  // namespace corvanta::generated
