#include "text/utf8.h"

#include <cstdint>
#include <cstring>

namespace corvanta::text {

std::optional<Decoded> decode(std::string_view text, std::size_t pos) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80) return Decoded{lead, 1};
    std::size_t length;
    char32_t code;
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
    if (length > text.size() - pos) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    return Decoded{code, length};
}

std::size_t sequence_length(std::string_view text, std::size_t pos) noexcept {
    const auto decoded = decode(text, pos);
    return decoded ? decoded->length : 0;
}

bool is_valid(std::string_view text) noexcept {
    const std::size_t n = text.size();
    std::size_t pos = 0;
    while (pos < n) {
        // Most text is ASCII: skip it eight bytes at a time.
        while (n - pos >= 8) {
            std::uint64_t chunk;
            std::memcpy(&chunk, text.data() + pos, 8);
            if (chunk & 0x8080808080808080ull) break;
            pos += 8;
        }
        if (pos >= n) break;
        const std::size_t length = sequence_length(text, pos);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

std::string replace_invalid(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        if (const std::size_t length = sequence_length(text, pos)) {
            out.append(text.substr(pos, length));
            pos += length;
        } else {
            out.append(kReplacement);
            ++pos;
        }
    }
    return out;
}

bool is_white_space(char32_t cp) noexcept {
    return (cp >= 0x09 && cp <= 0x0d) || cp == 0x20 || cp == 0x85 || cp == 0xa0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200a) || cp == 0x2028 || cp == 0x2029 || cp == 0x202f || cp == 0x205f ||
           cp == 0x3000;
}

std::string trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto decoded = decode(text, begin);
        if (!decoded || !is_white_space(decoded->code)) break;
        begin += decoded->length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // The last character starts at most three continuation bytes before the end.
        std::size_t start = end - 1;
        while (start > begin && end - start < 4 && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80) --start;
        const auto decoded = decode(text, start);
        if (!decoded || start + decoded->length != end || !is_white_space(decoded->code)) break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

}  // namespace corvanta::text
