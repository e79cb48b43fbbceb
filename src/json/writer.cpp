/*
 * Writes JSON text into a string, from single numbers and quoted strings up to nested objects and
 * arrays. Writer methods that emit a value or a key first go through before_value(), which places
 * the commas using a stack with one flag per open container and a mark for a key still waiting for
 * its value. The caller keeps the structure right: begin and end calls must pair up, and inside an
 * object each value needs a key() before it.
 */
#include "json/writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "text/utf8.h"

namespace corvanta::json {

// The value must be finite: "inf" and "nan" have no exponent part for the code below to find,
// which is why Writer::number() filters them out.
void append_double(std::string& out, double value) {
    // Shortest digits first, then laid out the way the usual shortest-form printers do:
    // plain notation for decimal exponents -5 < k <= 16, scientific beyond.
    char sci[32];
    // Without a precision, to_chars() gives the fewest digits that read back as the same double;
    // at most 24 characters, so the buffer suffices.
    auto [end, ec] = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    (void)ec;
    const char* p = sci;
    if (*p == '-') {
        out.push_back('-');
        ++p;
    }
    const char* e = static_cast<const char*>(std::memchr(p, 'e', static_cast<std::size_t>(end - p)));
    std::string digits;
    for (const char* q = p; q < e; ++q)
        if (*q != '.') digits.push_back(*q);
    int exponent = 0;
    // from_chars() accepts a minus sign but no plus, so the plus of "1.5e+03" is stepped over.
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, end, exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    const int length = static_cast<int>(digits.size());
    const int k = exponent + 1;  // position of the decimal point after the first digit
    // Whole numbers: 1500 arrives as "1.5e+03", so the digits are "15" and k is 4; two zeros and
    // ".0" make "1500.0". Zero has k = 1 and becomes "0.0".
    if (length <= k && k <= 16) {
        out += digits;
        out.append(static_cast<std::size_t>(k - length), '0');
        out += ".0";
    } else if (0 < k && k <= 16) {
        // The point falls inside the digits: 12.5 has digits "125" and k = 2.
        out.append(digits, 0, static_cast<std::size_t>(k));
        out.push_back('.');
        out.append(digits, static_cast<std::size_t>(k));
    } else if (-5 < k && k <= 0) {
        // 0.001 has digits "1" and k = -2, so two zeros follow the point.
        out += "0.";
        out.append(static_cast<std::size_t>(-k), '0');
        out += digits;
    } else {
        // 1e16 has k = 17 and is written as "1e16", 1e-6 has k = -5 and is written as "1e-6".
        out.push_back(digits[0]);
        if (length > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('e');
        out += std::to_string(k - 1);
    }
}

std::string format_double(double value) {
    std::string out;
    append_double(out, value);
    return out;
}

namespace {

// 1 for the bytes a JSON string must escape: control characters, the quote and the backslash.
constexpr std::array<unsigned char, 256> kNeedsEscape = [] {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = 1;
    table['"'] = 1;
    table['\\'] = 1;
    return table;
}();

// Copies stretches that need no change in one piece and handles the byte that stops each stretch.
// With check_utf8 it returns false at the first invalid sequence, leaving a partial string in
// `out` that the caller has to discard; without it, bytes from 0x80 up are copied unchecked and
// the result is true.
template <bool check_utf8>
bool append_quoted_impl(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* run = p;
        // Eight bytes at a time while none of them needs an escape (or a UTF-8 check).
        while (end - p >= 8) {
            std::uint64_t chunk;
            std::memcpy(&chunk, p, 8);
            constexpr std::uint64_t ones = 0x0101010101010101ull;
            constexpr std::uint64_t highs = 0x8080808080808080ull;
            // Subtracting sets a byte's top bit when the byte is below 0x20 (0x1f - 0x20 wraps to
            // 0xff); ~chunk rules out bytes that had it set already. The next two lines first XOR
            // with the wanted character, so a match becomes 0 and is found in the same way by
            // subtracting 1.
            const std::uint64_t control = (chunk - ones * 0x20) & ~chunk;
            const std::uint64_t quote = ((chunk ^ (ones * '"')) - ones) & ~(chunk ^ (ones * '"'));
            const std::uint64_t backslash = ((chunk ^ (ones * '\\')) - ones) & ~(chunk ^ (ones * '\\'));
            const std::uint64_t high = check_utf8 ? chunk : 0;
            if ((control | quote | backslash | high) & highs) break;
            p += 8;
        }
        // Finds the exact stopping byte within the last chunk and covers a tail shorter than eight
        // bytes.
        while (p < end && !kNeedsEscape[static_cast<unsigned char>(*p)] &&
               !(check_utf8 && static_cast<unsigned char>(*p) >= 0x80))
            ++p;
        out.append(run, static_cast<std::size_t>(p - run));
        if (p == end) break;
        const auto c = static_cast<unsigned char>(*p);
        if (check_utf8 && c >= 0x80) {
            const std::size_t len = text::sequence_length(text, static_cast<std::size_t>(p - text.data()));
            if (len == 0) return false;
            out.append(p, len);
            p += len;
            continue;
        }
        ++p;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            const char escaped[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0x0f]};
            out.append(escaped, 6);
        }
        }
    }
    out.push_back('"');
    return true;
}

}  // namespace

void append_quoted(std::string& out, std::string_view text) { append_quoted_impl<false>(out, text); }

bool append_quoted_utf8(std::string& out, std::string_view text) { return append_quoted_impl<true>(out, text); }

std::string quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    append_quoted(out, text);
    return out;
}

// Called once per key or value. In {"a":1,"b":2} key a finds the flag true and writes no comma,
// its value uses up after_key_, and key b finds the flag false and writes the comma.
void Writer::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) out_.push_back(',');
        first_.back() = false;
    }
}

void Writer::begin_object() {
    // Must precede the push below: the comma belongs to the enclosing container, whose flag is
    // still on top.
    before_value();
    out_.push_back('{');
    first_.push_back(true);
}

void Writer::end_object() {
    out_.push_back('}');
    first_.pop_back();
}

void Writer::begin_array() {
    before_value();
    out_.push_back('[');
    first_.push_back(true);
}

void Writer::end_array() {
    out_.push_back(']');
    first_.pop_back();
}

Writer& Writer::key(std::string_view name) {
    before_value();
    append_quoted(out_, name);
    out_.push_back(':');
    after_key_ = true;
    return *this;
}

void Writer::string(std::string_view text) {
    before_value();
    append_quoted(out_, text);
}

void Writer::string(const std::optional<std::string>& text) {
    // The explicit view selects the overload that writes the text.
    if (text) string(std::string_view(*text));
    else null();
}

void Writer::integer(std::int64_t value) {
    before_value();
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    out_.append(buffer, end);
}

void Writer::number(double value) {
    // JSON has no infinity or NaN. null() makes its own before_value() call, so this check comes
    // before the one below; a second call would add a stray comma.
    if (!std::isfinite(value)) {
        null();
        return;
    }
    before_value();
    append_double(out_, value);
}

void Writer::number(const std::optional<double>& value) {
    if (value) number(*value);
    else null();
}

void Writer::boolean(bool value) {
    before_value();
    out_ += value ? "true" : "false";
}

void Writer::null() {
    before_value();
    out_ += "null";
}

// The text is inserted unchecked, so it must be one complete JSON value.
void Writer::raw(std::string_view json) {
    before_value();
    out_ += json;
}

}  // namespace corvanta::json
