#pragma once
// A small JSON writer appending to one text: keys in the order written, numbers in the shortest
// form that reads back to the same double (a whole value keeps ".0"), strings escaped minimally.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::json {

// Shortest round-trip decimal of a finite double: 250.0, 0.001, 1e20, 1.5e-7.
std::string format_double(double value);
void append_double(std::string& out, double value);

// `text` as a JSON string literal (quotes included).
std::string quote(std::string_view text);
void append_quoted(std::string& out, std::string_view text);
// The same while checking that `text` is UTF-8; false (with `out` partly written) when not.
bool append_quoted_utf8(std::string& out, std::string_view text);

class Writer {
public:
    void begin_object();
    void end_object();
    void begin_array();
    void end_array();
    // The next member's key; the value follows with one of the calls below.
    Writer& key(std::string_view name);

    void string(std::string_view text);
    void string(const std::optional<std::string>& text);
    void string(const std::string& text) { string(std::string_view(text)); }
    void string(const char* text) { string(std::string_view(text)); }
    void integer(std::int64_t value);
    // A non-finite value is written as null.
    void number(double value);
    void number(const std::optional<double>& value);
    void boolean(bool value);
    void null();
    // Inserts an already written JSON value.
    void raw(std::string_view json);

    const std::string& text() const noexcept { return out_; }
    std::string take() { return std::move(out_); }
    void reserve(std::size_t bytes) { out_.reserve(bytes); }

private:
    void before_value();
    std::string out_;
    std::vector<bool> first_;  // per open container: nothing written in it yet
    bool after_key_ = false;
};

}  // namespace corvanta::json
