/*
 * Walks a byte string one code point at a time through decode_at, which reports a bad sequence as
 * nullopt. The validity check stops at the first nullopt, while the lossy copy puts in a
 * replacement character and carries on.
 */
#include "commands/text.h"

#include <cstdint>
#include <optional>

namespace corvanta::commands {

namespace {

struct Decoded {
    char32_t code;
    std::size_t length;
};

// The code point at `pos`, or nullopt for an ill-formed sequence (overlong forms,
// surrogates and values above U+10FFFF included).
std::optional<Decoded> decode_at(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80) return Decoded{lead, 1};
    std::size_t length;
    char32_t code;
    // The smallest value that needs this length: C0 80 decodes to 0, which is below 0x80, and is
    // refused as overlong.
    char32_t min;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, min = 0x10000;
    } else {
        return std::nullopt;
    }
    if (pos + length > text.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits: C3 A9 starts as 0x03, then (0x03 << 6) | 0x29
        // gives 0xE9.
        code = (code << 6) | (next & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return Decoded{code, length};
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const auto decoded = decode_at(text, pos);
        if (!decoded) return false;
        pos += decoded->length;
    }
    return true;
}

std::string lossy_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        if (const auto decoded = decode_at(text, pos)) {
            out.append(text.substr(pos, decoded->length));
            pos += decoded->length;
        } else {
            out.append("\xEF\xBF\xBD");
            // Moves on by one byte only, so a valid character after the bad bytes is kept: E2 82
            // 41 becomes two U+FFFD and then A.
            ++pos;
        }
    }
    return out;
}

}  // namespace corvanta::commands
