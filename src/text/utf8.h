#pragma once
// UTF-8 for every layer: decoding one character, checking and repairing text, trimming white
// space. Well-formed means the Unicode definition: no overlong forms, no surrogates, nothing
// above U+10FFFF.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::text {

inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct Decoded {
    char32_t code;
    std::size_t length;  // in bytes
};

// The character that starts at `pos`, or nullopt when no well-formed sequence starts there.
std::optional<Decoded> decode(std::string_view text, std::size_t pos) noexcept;

// The length of the well-formed sequence at `pos` (1 for ASCII), or 0 when there is none.
std::size_t sequence_length(std::string_view text, std::size_t pos) noexcept;

bool is_valid(std::string_view text) noexcept;

// `text` with every byte that starts no well-formed sequence replaced by U+FFFD.
std::string replace_invalid(std::string_view text);

// Unicode White_Space: blanks, tabs, line breaks, the no-break and other spaces.
bool is_white_space(char32_t code) noexcept;

// `text` without white space at either end. Bytes that are not UTF-8 count as text.
std::string trim_white_space(std::string_view text);

// A path as text that can be shown and sent: its bytes with bad sequences replaced.
inline std::string display_path(const std::filesystem::path& path) { return replace_invalid(path.native()); }

}  // namespace corvanta::text
