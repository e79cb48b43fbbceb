#pragma once
// Small UTF-8 helpers for texts that come from files and paths rather than from JSON.
#include <filesystem>
#include <string>
#include <string_view>

namespace corvanta::commands {

bool is_valid_utf8(std::string_view text);

// `text` with every invalid UTF-8 sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view text);

// A path as display text.
inline std::string display_path(const std::filesystem::path& path) { return lossy_utf8(path.native()); }

}  // namespace corvanta::commands
