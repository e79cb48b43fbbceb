#include "json/writer.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace corvanta::json {

void append_double(std::string& out, double value) {
    // Shortest digits first, then laid out the way the usual shortest-form printers do:
    // plain notation for decimal exponents -5 < k <= 16, scientific beyond.
    char sci[32];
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
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, end, exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    const int length = static_cast<int>(digits.size());
    const int k = exponent + 1;  // position of the decimal point after the first digit
    if (length <= k && k <= 16) {
        out += digits;
        out.append(static_cast<std::size_t>(k - length), '0');
        out += ".0";
    } else if (0 < k && k <= 16) {
        out.append(digits, 0, static_cast<std::size_t>(k));
        out.push_back('.');
        out.append(digits, static_cast<std::size_t>(k));
    } else if (-5 < k && k <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-k), '0');
        out += digits;
    } else {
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

void append_quoted(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t run = 0;  // start of the pending run of bytes that need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, run, i - run);
        run = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0f]);
        }
    }
    out.append(text, run, text.size() - run);
    out.push_back('"');
}

std::string quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    append_quoted(out, text);
    return out;
}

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

void Writer::raw(std::string_view json) {
    before_value();
    out_ += json;
}

}  // namespace corvanta::json
