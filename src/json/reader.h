#pragma once
// Typed JSON readers for record inputs and command arguments. A refused value throws ReadError
// whose text follows the usual deserializer wording:
//   missing field `x` / duplicate field `x`
//   invalid type: {found}, expected {what}
//   invalid value: integer `9223372036854775808`, expected i64 (any integer beyond the range)
//   invalid length 8, expected struct SessionInput with 9 elements
//   invalid length 10, expected fewer elements in array
// where {found} is: string "abc", integer `5`, floating point `3.0`, boolean `true`, null, map,
// sequence.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvanta::json {

class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that is not JSON at all; the message carries line and column.
class ParseError : public ReadError {
public:
    explicit ParseError(const std::string& message, std::string member = {})
        : ReadError(message), member_(std::move(member)) {}
    // The key of the top-level object's member whose value was being read; empty when the fault
    // lies outside every member's value.
    const std::string& member() const noexcept { return member_; }

private:
    std::string member_;
};

enum class Kind { Null, Boolean, Unsigned, Signed, Float, String, Array, Object };

// A parsed JSON value that keeps what typed reading needs: the integer/float distinction of
// numbers, and every object member in text order, duplicates included.
struct Value {
    Kind kind = Kind::Null;
    bool boolean = false;
    std::uint64_t unsigned_value = 0;  // Unsigned: a non-negative integer literal
    std::int64_t signed_value = 0;     // Signed: a negative integer literal
    double float_value = 0.0;          // Float: fraction, exponent, or beyond 64 bits
    std::string text;                  // String; for a Float written as an integer, its digits
    std::vector<Value> items;          // Array
    std::vector<std::pair<std::string, Value>> members;  // Object

    Value() = default;
    bool is_null() const noexcept { return kind == Kind::Null; }
    // An integer literal beyond the 64-bit range (held as a Float, its digits in `text`).
    bool is_big_integer() const noexcept { return kind == Kind::Float && !text.empty(); }
    // The last member of that key (as an object map would keep it), or null when absent.
    const Value* find(std::string_view key) const noexcept;
};

// Parses one JSON document (whitespace around it allowed, nothing after it).
Value parse(std::string_view text);

// A byte array of the top-level object, read without a tree: a tree costs about 112 bytes per
// element, which for an exported file of some MiB would be GiB.
struct ByteArrayMember {
    std::vector<std::uint8_t> bytes;
    // The refusal of the first element that is not a byte, in read_bytes' words.
    std::optional<std::string> refusal;
};

// As parse(), but where the top-level object's member `key` is an array, its elements go into
// `out` and the tree holds an empty array in its place. Of duplicate members the last one counts,
// as find() answers it.
Value parse(std::string_view text, std::string_view key, ByteArrayMember& out);

// Checks that `text` is one JSON document; the parser's message (with line and column) when it
// is not. The value is discarded.
std::optional<std::string> syntax_error(std::string_view text);

// The {found} part of a refusal: string "abc", integer `5`, floating point `3.0`, ...
std::string describe(const Value& value);
[[noreturn]] void throw_invalid_type(const Value& found, std::string_view expected);

// Plain kinds.
std::string read_string(const Value& value);                       // "a string"
std::optional<std::string> read_optional_string(const Value* value);  // absent or null: none
bool read_bool(const Value& value);                                // "a boolean"
std::int64_t read_i64(const Value& value);                         // "i64"
std::optional<std::int64_t> read_optional_i64(const Value* value);
double read_f64(const Value& value);                               // "f64"; integers accepted
std::optional<double> read_optional_f64(const Value* value);
std::vector<std::uint8_t> read_bytes(const Value& value);          // "a sequence" of "u8"
std::uint8_t read_byte(const Value& value);                        // "u8"

// A JSON array read element by element; anything else is "expected a sequence".
template <typename T>
std::vector<T> read_array(const Value& value, const std::function<T(const Value&)>& read_element) {
    if (value.kind != Kind::Array) throw_invalid_type(value, "a sequence");
    std::vector<T> out;
    out.reserve(value.items.size());
    for (const Value& item : value.items) out.push_back(read_element(item));
    return out;
}

// Reads a record given as an object keyed by field name or as an array in declaration order.
template <typename T>
struct FieldSpec {
    enum class Absent {
        Refuse,   // required: "missing field `name`"
        Empty,    // optional: absent or null leaves the field empty (read_value sees no null)
        Default,  // absent (or missing from a short array) keeps the default; null is refused
    };
    std::string_view name;
    Absent absent;
    std::function<void(T& record, const Value& value)> read_value;
};

namespace detail {
[[noreturn]] void throw_missing_field(std::string_view name);
[[noreturn]] void throw_duplicate_field(std::string_view name);
[[noreturn]] void throw_invalid_length(std::size_t length, std::string_view expected);
}  // namespace detail

template <typename T>
T read_struct(const Value& value, std::string_view struct_name, const std::vector<FieldSpec<T>>& fields) {
    using Absent = typename FieldSpec<T>::Absent;
    T record{};
    if (value.kind == Kind::Object) {
        std::vector<bool> seen(fields.size(), false);
        for (const auto& [key, member] : value.members) {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (fields[i].name != key) continue;
                if (seen[i]) detail::throw_duplicate_field(fields[i].name);
                seen[i] = true;
                if (!(fields[i].absent == Absent::Empty && member.is_null()))
                    fields[i].read_value(record, member);
                break;
            }
        }
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (!seen[i] && fields[i].absent == Absent::Refuse) detail::throw_missing_field(fields[i].name);
        return record;
    }
    if (value.kind == Kind::Array) {
        const std::string expected =
            "struct " + std::string(struct_name) + " with " + std::to_string(fields.size()) + " elements";
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i >= value.items.size()) {
                if (fields[i].absent == Absent::Default) continue;
                detail::throw_invalid_length(i, expected);
            }
            const Value& item = value.items[i];
            if (!(fields[i].absent == Absent::Empty && item.is_null())) fields[i].read_value(record, item);
        }
        if (value.items.size() > fields.size())
            detail::throw_invalid_length(value.items.size(), "fewer elements in array");
        return record;
    }
    throw_invalid_type(value, "struct " + std::string(struct_name));
}

// A fixed-size array of strings (a tuple): "a tuple of size n".
std::vector<std::string> read_string_tuple(const Value& value, std::size_t size);

}  // namespace corvanta::json
