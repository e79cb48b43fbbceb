/*
 * Turns JSON text into Value trees and Value trees into typed C++ values, with refusals worded for
 * the caller. parse() first rejects stray bytes, then lets nlohmann's SAX parser drive a
 * TreeBuilder, whose callbacks return false to stop at the first fault; the message and the open
 * member end up in a ParseError. syntax_error() takes the same path with a checker that stores no
 * values. The read_ functions then test a Value's kind and throw ReadError, quoting the value
 * through describe().
 */
#include "json/reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "json/writer.h"
#include "text/utf8.h"

namespace corvanta::json {

namespace {

// Deeper documents are refused so that no reader or destructor recurses without bound.
constexpr std::size_t kDepthLimit = 128;

std::string parser_message(const nlohmann::detail::exception& error) {
    std::string_view message = error.what();
    // Drop the library's "[json.exception.parse_error.101] " tag; keep the line and column.
    if (!message.empty() && message.front() == '[') {
        auto close = message.find("] ");
        if (close != std::string_view::npos) message.remove_prefix(close + 2);
    }
    // The parser quotes the bytes it last read, which can end inside a multi-byte character; the
    // message goes out in a JSON reply, so such bytes become U+FFFD.
    return text::replace_invalid(message);
}

// A number with neither fraction nor exponent is an integer, however large: beyond 64 bits the
// parser hands it over as a double, and the digits are kept so that a refusal can quote them.
Value float_value(double f, const std::string& literal) {
    Value v;
    v.kind = Kind::Float;
    v.float_value = f;
    // A non-empty text is what marks a big integer: 18446744073709551616 keeps its digits, while
    // 1e3 and 2.0 leave the text empty and count as floating point.
    if (literal.find_first_of(".eE") == std::string::npos) v.text = literal;
    return v;
}

// Builds a Value tree from the parser's events, keeping duplicate keys and number kinds; one
// top-level member may go into a ByteArrayMember instead.
class TreeBuilder {
public:
    using json = nlohmann::json;

    TreeBuilder() = default;
    // Both the key and the output are borrowed, so they must outlive the builder.
    TreeBuilder(std::string_view byte_key, ByteArrayMember& bytes) : byte_key_(byte_key), bytes_(&bytes) {}

    Value root;
    std::string error;
    std::string open_member;  // the top-level member whose value is being read

    bool null() { return scalar(Value{}); }
    bool boolean(bool b) {
        Value v;
        v.kind = Kind::Boolean;
        v.boolean = b;
        return scalar(std::move(v));
    }
    bool number_integer(json::number_integer_t n) {
        Value v;
        // The parser reports literals with a minus sign here, and "-0" arrives as 0. It becomes
        // Unsigned, so that Signed means strictly negative, as read_byte() relies on.
        if (n >= 0) {
            v.kind = Kind::Unsigned;
            v.unsigned_value = static_cast<std::uint64_t>(n);
        } else {
            v.kind = Kind::Signed;
            v.signed_value = n;
        }
        return scalar(std::move(v));
    }
    bool number_unsigned(json::number_unsigned_t n) {
        // The short way for a direct element of the byte array: no Value is built. A larger number
        // such as 256 falls through to byte_element(), which records the refusal.
        if (in_bytes_ && skip_depth_ == 0 && n <= 255) {
            // After a refusal the remaining bytes are still parsed for syntax but no longer kept.
            if (!bytes_->refusal) bytes_->bytes.push_back(static_cast<std::uint8_t>(n));
            return true;
        }
        Value v;
        v.kind = Kind::Unsigned;
        v.unsigned_value = n;
        return scalar(std::move(v));
    }
    bool number_float(json::number_float_t f, const std::string& literal) {
        if (!std::isfinite(f)) return fail("number out of range: " + literal);
        return scalar(float_value(f, literal));
    }
    bool string(std::string& s) {
        // Text inside a nested container or after a refusal is dropped. A first offending string
        // goes on as a Value, so that the refusal can quote it.
        if (in_bytes_ && (skip_depth_ > 0 || bytes_->refusal)) return true;
        Value v;
        v.kind = Kind::String;
        v.text = std::move(s);
        return scalar(std::move(v));
    }
    bool binary(json::binary_t&) { return fail("binary values are not JSON"); }
    bool start_object(std::size_t) { return open(Kind::Object); }
    bool key(std::string& k) {
        // Keys seen in byte mode belong to objects nested in the array, whose content is skipped;
        // stack_ still ends at the top-level object and must not receive them.
        if (in_bytes_) return true;
        if (stack_.size() == 1) open_member = k;
        // A stack of one means the key belongs to the top-level object. The comparison has to come
        // before the next line moves the key away.
        if (bytes_ != nullptr && stack_.size() == 1) capture_next_ = k == byte_key_;
        // Adds the member with a null placeholder, which place() overwrites when the value
        // arrives. A repeated key adds another entry, so duplicates survive for read_struct() to
        // refuse.
        stack_.back()->members.emplace_back(std::move(k), Value{});
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Kind::Array); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        return fail(parser_message(ex));
    }

private:
    // Stores a value as the root, as the next array item or as the value of the latest key, and
    // returns its address in the tree so that open() can descend into it.
    Value* place(Value&& v) {
        // Whatever value follows the byte key uses up the flag, so a string or an object there is
        // stored normally and a later array is not captured by mistake.
        capture_next_ = false;
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        Value* top = stack_.back();
        if (top->kind == Kind::Array) {
            top->items.push_back(std::move(v));
            return &top->items.back();
        }
        top->members.back().second = std::move(v);
        return &top->members.back().second;
    }
    bool scalar(Value&& v) {
        if (!in_bytes_) {
            // With one container open, this scalar is the complete value of a top-level member; a
            // fault after it no longer lies inside that member.
            if (stack_.size() == 1) open_member.clear();
            place(std::move(v));
        } else if (skip_depth_ == 0) {
            byte_element(v);
        }
        return true;
    }
    bool open(Kind kind) {
        // 128 nested containers pass and the 129th is refused. The count includes containers
        // inside the byte array, although these are not on stack_.
        if (depth_ >= kDepthLimit) return fail("recursion limit exceeded");
        ++depth_;
        Value v;
        v.kind = kind;
        if (in_bytes_) {
            // A container inside the byte array is refused as an element; its content is skipped.
            if (skip_depth_++ == 0) byte_element(v);
            return true;
        }
        // Taken before place(), which clears the flag.
        const bool starts_bytes = capture_next_ && kind == Kind::Array;
        Value* placed = place(std::move(v));
        if (starts_bytes) {
            // The array itself is not pushed on stack_: its elements go to bytes_, and the tree
            // keeps the empty array just placed.
            in_bytes_ = true;
            // A repeated key starts over, so a later array replaces the bytes and the refusal of
            // an earlier one.
            bytes_->bytes.clear();
            bytes_->refusal.reset();
        } else {
            stack_.push_back(placed);
        }
        return true;
    }
    // Mirrors open(): an ordinary container leaves the stack, one nested in the byte array lowers
    // skip_depth_, and the byte array's own end leaves byte mode.
    bool close() {
        --depth_;
        if (!in_bytes_) {
            stack_.pop_back();
        } else if (skip_depth_ > 0) {
            --skip_depth_;
            return true;
        } else {
            in_bytes_ = false;
        }
        // Being back at one open container means that a top-level member's value has just ended,
        // the byte array included.
        if (stack_.size() == 1) open_member.clear();
        return true;
    }
    // Keeps a byte; the first element that is none refuses the whole array.
    void byte_element(const Value& item) {
        if (bytes_->refusal) return;
        try {
            bytes_->bytes.push_back(read_byte(item));
        } catch (const ReadError& refusal) {
            // The refusal is kept rather than thrown, so the rest of the document is still checked
            // and a syntax error further on takes precedence.
            bytes_->refusal = refusal.what();
            bytes_->bytes = {};
        }
    }
    bool fail(std::string message) {
        // The first message wins; returning false makes the parser stop.
        if (error.empty()) error = std::move(message);
        return false;
    }

    // The open containers, outermost first, as pointers into root. They stay valid because only
    // the innermost container grows: a parent's vector gets its next element after the child has
    // closed and left the stack.
    std::vector<Value*> stack_;
    std::size_t depth_ = 0;
    std::string_view byte_key_;
    ByteArrayMember* bytes_ = nullptr;
    bool capture_next_ = false;  // the next value is that of the byte array's key
    bool in_bytes_ = false;
    std::size_t skip_depth_ = 0;  // containers open inside the byte array
};

// Accepts or refuses a document without keeping it.
class SyntaxChecker {
public:
    using json = nlohmann::json;
    std::string error;

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t f, const std::string& literal) {
        return std::isfinite(f) || fail("number out of range: " + literal);
    }
    bool string(std::string&) { return true; }
    bool binary(json::binary_t&) { return fail("binary values are not JSON"); }
    bool start_object(std::size_t) { return open(); }
    bool key(std::string&) { return true; }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        return fail(parser_message(ex));
    }

private:
    // The same limit as in TreeBuilder::open(), so syntax_error() and parse() agree on depth.
    bool open() { return ++depth_ <= kDepthLimit || fail("recursion limit exceeded"); }
    bool close() {
        --depth_;
        return true;
    }
    bool fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }
    std::size_t depth_ = 0;
};

void append_debug_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\0': out += "\\0"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                out += "\\u{";
                if (c >= 0x10) out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0x0f]);
                out.push_back('}');
            } else {
                out.push_back(ch);
            }
        }
    }
    out.push_back('"');
}

// The parser skips a leading byte-order mark and takes a NUL byte for the end of the text, so
// "{}\0junk" would pass; JSON allows neither.
std::optional<std::string> stray_byte_error(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        return "parse error at line 1, column 1: syntax error while parsing value - unexpected byte order mark";
    const std::size_t nul = text.find('\0');
    if (nul == std::string_view::npos) return std::nullopt;
    const std::string_view before = text.substr(0, nul);
    const std::size_t line_start = before.rfind('\n') + 1;  // 0 when there is no line break
    const auto line = 1 + std::count(before.begin(), before.end(), '\n');
    return "parse error at line " + std::to_string(line) + ", column " + std::to_string(nul - line_start + 1) +
           ": syntax error - unexpected character U+0000 (NUL)";
}

// For a value of the right kind but out of range; a wrong kind goes to throw_invalid_type().
[[noreturn]] void throw_invalid_value(const Value& found, std::string_view expected) {
    throw ReadError("invalid value: " + describe(found) + ", expected " + std::string(expected));
}

}  // namespace

const Value* Value::find(std::string_view key) const noexcept {
    // Searches from the end, so the last of several equal keys is the one found.
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->first == key) return &it->second;
    return nullptr;
}

namespace {

Value build(std::string_view text, TreeBuilder& builder) {
    // Has to come before the parser, which would accept these bytes without an error.
    if (auto error = stray_byte_error(text)) throw ParseError(*error);
    const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    if (!ok) throw ParseError(builder.error.empty() ? "invalid JSON" : builder.error, builder.open_member);
    // The root is a member of the builder, so it is not moved on return by itself; without
    // std::move the whole tree would be copied.
    return std::move(builder.root);
}

}  // namespace

Value parse(std::string_view text) {
    TreeBuilder builder;
    return build(text, builder);
}

Value parse(std::string_view text, std::string_view key, ByteArrayMember& out) {
    out = {};
    // Every element takes at least two characters ("0,"): room for them all is only address
    // space until written, where growing by doubling would hold the bytes twice for a moment.
    out.bytes.reserve(text.size() / 2 + 1);
    TreeBuilder builder(key, out);
    try {
        return build(text, builder);
    } catch (const ParseError&) {
        // A document that fails halfway may already have delivered bytes; the caller gets an empty
        // result along with the exception.
        out = {};
        throw;
    }
}

std::optional<std::string> syntax_error(std::string_view text) {
    if (auto error = stray_byte_error(text)) return error;
    SyntaxChecker checker;
    if (nlohmann::json::sax_parse(text.begin(), text.end(), &checker)) return std::nullopt;
    return checker.error.empty() ? std::string("invalid JSON") : checker.error;
}

std::string describe(const Value& value) {
    std::string out;
    switch (value.kind) {
    case Kind::Null: return "null";
    case Kind::Boolean: return value.boolean ? "boolean `true`" : "boolean `false`";
    case Kind::Unsigned: return "integer `" + std::to_string(value.unsigned_value) + "`";
    case Kind::Signed: return "integer `" + std::to_string(value.signed_value) + "`";
    case Kind::Float:
        // Quotes the kept digits, since the double has lost the exact number, and calls it an
        // integer as the sender wrote it.
        if (value.is_big_integer()) return "integer `" + value.text + "`";
        out = "floating point `";
        // Prints whole numbers with a fraction, so 3.0 reads as floating point `3.0` and not as an
        // integer.
        append_double(out, value.float_value);
        out.push_back('`');
        return out;
    case Kind::String:
        out = "string ";
        append_debug_string(out, value.text);
        return out;
    case Kind::Array: return "sequence";
    case Kind::Object: return "map";
    }
    return out;
}

void throw_invalid_type(const Value& found, std::string_view expected) {
    throw ReadError("invalid type: " + describe(found) + ", expected " + std::string(expected));
}

namespace detail {

void throw_missing_field(std::string_view name) {
    throw ReadError("missing field `" + std::string(name) + "`");
}

void throw_duplicate_field(std::string_view name) {
    throw ReadError("duplicate field `" + std::string(name) + "`");
}

void throw_invalid_length(std::size_t length, std::string_view expected) {
    throw ReadError("invalid length " + std::to_string(length) + ", expected " + std::string(expected));
}

}  // namespace detail

std::string read_string(const Value& value) {
    if (value.kind != Kind::String) throw_invalid_type(value, "a string");
    return value.text;
}

std::optional<std::string> read_optional_string(const Value* value) {
    if (value == nullptr || value->is_null()) return std::nullopt;
    return read_string(*value);
}

bool read_bool(const Value& value) {
    if (value.kind != Kind::Boolean) throw_invalid_type(value, "a boolean");
    return value.boolean;
}

std::int64_t read_i64(const Value& value) {
    if (value.kind == Kind::Signed) return value.signed_value;
    // Must come before the kind check: a big integer is held as Float and would otherwise be
    // reported as a wrong type instead of a value out of range.
    if (value.is_big_integer()) throw_invalid_value(value, "i64");
    if (value.kind != Kind::Unsigned) throw_invalid_type(value, "i64");
    // 9223372036854775807 still fits; 9223372036854775808 is refused here, before the cast could
    // turn it negative.
    if (value.unsigned_value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw_invalid_value(value, "i64");
    return static_cast<std::int64_t>(value.unsigned_value);
}

std::optional<std::int64_t> read_optional_i64(const Value* value) {
    if (value == nullptr || value->is_null()) return std::nullopt;
    return read_i64(*value);
}

double read_f64(const Value& value) {
    switch (value.kind) {
    case Kind::Float: return value.float_value;
    // Integers beyond 2^53 may be rounded to the nearest double.
    case Kind::Unsigned: return static_cast<double>(value.unsigned_value);
    case Kind::Signed: return static_cast<double>(value.signed_value);
    default: throw_invalid_type(value, "f64");
    }
}

std::optional<double> read_optional_f64(const Value* value) {
    if (value == nullptr || value->is_null()) return std::nullopt;
    return read_f64(*value);
}

// The tree counterpart of TreeBuilder's byte mode. Both use read_byte(), so a bad element is
// refused in the same words, but here the refusal is thrown at once.
std::vector<std::uint8_t> read_bytes(const Value& value) {
    if (value.kind != Kind::Array) throw_invalid_type(value, "a sequence");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(value.items.size());
    for (const Value& item : value.items) bytes.push_back(read_byte(item));
    return bytes;
}

std::uint8_t read_byte(const Value& item) {
    // -1 and integers beyond 64 bits are integers out of range, hence an invalid value; 3.0 or "3"
    // fails the next check as an invalid type.
    if (item.kind == Kind::Signed || item.is_big_integer()) throw_invalid_value(item, "u8");
    if (item.kind != Kind::Unsigned) throw_invalid_type(item, "u8");
    if (item.unsigned_value > 255) throw_invalid_value(item, "u8");
    return static_cast<std::uint8_t>(item.unsigned_value);
}

// Elements are read in order before a surplus is checked, so a wrong type among the first `size`
// elements is reported ahead of an excess length.
std::vector<std::string> read_string_tuple(const Value& value, std::size_t size) {
    const std::string expected = "a tuple of size " + std::to_string(size);
    if (value.kind != Kind::Array) throw_invalid_type(value, expected);
    std::vector<std::string> out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        // Two strings for a size of 3 give "invalid length 2, expected a tuple of size 3".
        if (i >= value.items.size()) detail::throw_invalid_length(i, expected);
        out.push_back(read_string(value.items[i]));
    }
    if (value.items.size() > size) detail::throw_invalid_length(value.items.size(), "fewer elements in array");
    return out;
}

}  // namespace corvanta::json
