/*
 * Checks the JSON parser, the typed readers that work on its value tree, and the exact wording of
 * their refusals. Text goes through parse, which yields a Value or throws ParseError; a reader
 * then turns the Value into a C++ value or throws ReadError. syntax_error is tested beside parse
 * because both must judge a text alike, one by a returned message and the other by an exception.
 * Another group holds the parse overload that collects a byte array outside the tree to the
 * answers of the ordinary reader.
 */
#include "json/reader.h"

#include <gtest/gtest.h>

#include "json/writer.h"

#include "store_fixture.h"

namespace corvanta::json {
namespace {

// The way a number is written decides its kind: 3.0 and 4e0 are floating point although their
// values are whole, while 100000000000000000000 stays an integer with all its digits although it
// does not fit in 64 bits.
TEST(Describe, NamesFoundValuesTheWayRefusalsDo) {
    struct Case {
        const char* json;
        const char* found;
    };
    const Case cases[] = {
        {R"("abc")", R"(string "abc")"},
        {R"("say \"hi\"\n")", R"(string "say \"hi\"\n")"},
        {"5", "integer `5`"},
        {"-7", "integer `-7`"},
        {"18446744073709551615", "integer `18446744073709551615`"},
        {"3.0", "floating point `3.0`"},
        {"4e0", "floating point `4.0`"},
        {"-1.5", "floating point `-1.5`"},
        {"100000000000000000000", "integer `100000000000000000000`"},
        {"-9223372036854775809", "integer `-9223372036854775809`"},
        {"1e20", "floating point `1e20`"},
        {"true", "boolean `true`"},
        {"false", "boolean `false`"},
        {"null", "null"},
        {"{}", "map"},
        {"[1]", "sequence"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(parse(c.json)), c.found) << c.json;
}

// Both members named a stay in the tree, which is what lets a struct reader refuse a repeated
// field later. A plain lookup with find settles on the last one.
TEST(Parse, KeepsDuplicateMembersInTextOrder) {
    const Value v = parse(R"({"a": 1, "b": 2, "a": 3})");
    ASSERT_EQ(v.members.size(), 3u);
    EXPECT_EQ(v.members[0].first, "a");
    EXPECT_EQ(v.members[2].first, "a");
    EXPECT_EQ(v.find("a")->unsigned_value, 3u);  // the last one, as a map keeps it
    EXPECT_EQ(v.find("missing"), nullptr);
}

TEST(Parse, RefusesBadTextWithLineAndColumn) {
    // 1e400 follows the JSON grammar but is too large for a double, and it is refused like the
    // malformed texts. In "1 2" the first value is fine and the text after it is the error.
    for (const char* text : {"", "{", "[1,]", "nul", "1 2", "{\"a\" 1}", "1e400"}) {
        EXPECT_THROW(parse(text), ParseError) << text;
        EXPECT_TRUE(syntax_error(text).has_value()) << text;
    }
    // A byte-order mark or a NUL byte is not white space, so neither may stand around the value.
    using namespace std::string_view_literals;
    // The sv suffix keeps the full length of each literal. As a plain C string, "{}\0junk" would
    // end at the NUL byte and pass as a valid empty object.
    for (const std::string_view text : {"\xEF\xBB\xBFnull"sv, "{}\0junk"sv, "[1]\n\0"sv, "\0"sv}) {
        EXPECT_THROW(parse(text), ParseError) << text;
        EXPECT_TRUE(syntax_error(text).has_value()) << text;
    }
    // The second line holds a space, 2 and ], so the NUL byte after them is at column 4.
    EXPECT_EQ(syntax_error("[1,\n 2]\0"sv),
              "parse error at line 2, column 4: syntax error - unexpected character U+0000 (NUL)");
    const auto message = syntax_error("{\n  \"a\": tru\n}");
    ASSERT_TRUE(message);
    EXPECT_NE(message->find("line 3"), std::string::npos) << *message;
    // The JSON library puts a bracketed tag before its own messages; callers must not see it.
    EXPECT_EQ(message->find("[json.exception"), std::string::npos) << *message;
}

// The parser quotes the bytes it stopped at, which may cut a character in two; the message
// still has to be UTF-8 to go out in a reply.
TEST(Parse, MessagesStayUtf8WhenTheParserStopsInsideACharacter) {
    for (const char* text : {"\u00e9", "tru\u00e9", "{\"a\":1,\u8996}", "[1, \U0001F600]"}) {
        const auto message = syntax_error(text);
        ASSERT_TRUE(message) << text;
        // The quoted text itself is not used: append_quoted_utf8 returns false on malformed UTF-8
        // and so serves as the check.
        std::string quoted;
        EXPECT_TRUE(append_quoted_utf8(quoted, *message)) << *message;
        EXPECT_NE(message->find("\ufffd"), std::string::npos) << *message;
        try {
            parse(text);
            ADD_FAILURE() << text;
        } catch (const ParseError& e) {
            EXPECT_EQ(e.what(), *message);
        }
    }
}

// A document need not be an object or an array; a bare scalar counts as well.
TEST(Parse, AcceptsAnySingleValueWithSurroundingWhiteSpace) {
    for (const char* text : {"null", " 5 ", "\"x\"", "[]", "{\"a\":[{}]}", "\n true\t"})
        EXPECT_FALSE(syntax_error(text).has_value()) << text;
}

// The depth equals the number of opening brackets: nested(2) is [[]].
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(Parse, RefusesNestingBeyondTheDepthLimit) {
    // Far beyond the limit, the parser must still answer with an ordinary error; recursion without
    // a limit could exhaust the stack on such text.
    const std::string deep = nested(100000);
    EXPECT_THROW(parse(deep), ParseError);
    EXPECT_TRUE(syntax_error(deep).has_value());
    // 128 levels are the most a document may have.
    EXPECT_NO_THROW(parse(nested(128)));
    EXPECT_EQ(syntax_error(nested(128)), std::nullopt);
    EXPECT_THROW_MSG(parse(nested(129)), ParseError, "recursion limit exceeded");
    EXPECT_EQ(syntax_error(nested(129)), "recursion limit exceeded");
    // Levels inside a byte array count the same.
    ByteArrayMember bytes;
    // The enclosing object is a level of its own, so 127 arrays inside it reach the limit of 128
    // and 128 arrays exceed it.
    const std::string in_bytes = R"({"b":)" + nested(127) + "}";
    EXPECT_NO_THROW(parse(in_bytes, "b", bytes));
    EXPECT_THROW_MSG(parse(R"({"b":)" + nested(128) + "}", "b", bytes), ParseError, "recursion limit exceeded");
}

using testing::read_text;

// The byte array read without a tree must answer exactly what the tree's reader answers.
TEST(ByteArrayMember, ReadsWhatTheTreeReaderReads) {
    // Some arrays hold more than one bad element, such as [2, "x", 300], so the two readers must
    // also agree on which one they report.
    for (const char* array : {"[]", "[0, 255, 7]", "[1, 256, 2]", "[-1]", "[1.5]", "[\"a\"]", "[null]", "[true]",
                              "[[1], 300]", "[{\"k\": [1]}]", "[18446744073709551616]", "[1e2]", "[2, \"x\", 300]"}) {
        const std::string text = std::string(R"({"path": "p", "contents": )") + array + "}";
        ByteArrayMember bytes;
        const Value tree = parse(text, "contents", bytes);
        ASSERT_EQ(tree.find("contents")->kind, Kind::Array) << array;
        // The tree keeps an empty array as a placeholder; the elements went to the ByteArrayMember
        // instead.
        EXPECT_TRUE(tree.find("contents")->items.empty()) << array;
        EXPECT_EQ(tree.find("path")->text, "p");
        // The ordinary parse followed by read_bytes gives the expected answer. Where that throws,
        // the overload must not throw but keep the same message in refusal, so that the caller can
        // raise it later.
        try {
            const std::vector<std::uint8_t> expected = read_bytes(*parse(text).find("contents"));
            // The streamed part is evaluated only if the expectation fails, which means refusal
            // holds a value, so the dereference is valid.
            EXPECT_FALSE(bytes.refusal) << array << ": " << *bytes.refusal;
            EXPECT_EQ(bytes.bytes, expected) << array;
        } catch (const ReadError& refusal) {
            EXPECT_EQ(bytes.refusal, std::string(refusal.what())) << array;
        }
    }
}

TEST(ByteArrayMember, OnlyTheLastTopLevelArrayOfThatKey) {
    ByteArrayMember bytes;
    // The second top-level array replaces the 9 of the first. The 300 in the nested array must
    // cause no refusal, because that array is not collected as bytes.
    Value tree = parse(R"({"contents": [9], "inner": {"contents": [300, 1]}, "contents": [1, 2]})", "contents", bytes);
    EXPECT_EQ(bytes.bytes, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(tree.find("inner")->find("contents")->items.size(), 2u);  // nested: an ordinary array
    // The 300 in the first array is a refusal of its own, which the later array of the same key
    // must clear.
    tree = parse(R"({"contents": [9, 300], "contents": [3]})", "contents", bytes);
    EXPECT_EQ(bytes.refusal, std::nullopt);
    EXPECT_EQ(bytes.bytes, (std::vector<std::uint8_t>{3}));
    // Not an array: an ordinary value, for the reader to refuse.
    tree = parse(R"({"contents": "abc"})", "contents", bytes);
    EXPECT_EQ(tree.find("contents")->text, "abc");
    // An array inside an array has no member key, so its two elements stay in the tree.
    EXPECT_TRUE(parse(R"([[1, 2]])", "contents", bytes).items[0].items.size() == 2);
    EXPECT_THROW(parse(R"({"contents": [1, 2)", "contents", bytes), ParseError);
    // Elements read before the text broke off must not be left behind as if they were a result.
    EXPECT_TRUE(bytes.bytes.empty());
}

// The wording separates two cases: "invalid type" for the wrong kind of JSON value, "invalid
// value" for an integer out of range. So 3.0 is the wrong type for i64 although it is whole, while
// 9223372036854775808, one above the largest i64, is a wrong value.
TEST(PlainReaders, RefuseOtherKindsWithTheirExpectation) {
    struct Case {
        const char* json;
        // The lambdas drop the result, so readers with different return types fit in one table.
        std::function<void(const Value&)> read;
        const char* message;
    };
    const Case cases[] = {
        {"5", [](const Value& v) { read_string(v); }, "invalid type: integer `5`, expected a string"},
        {"null", [](const Value& v) { read_string(v); }, "invalid type: null, expected a string"},
        {"1", [](const Value& v) { read_bool(v); }, "invalid type: integer `1`, expected a boolean"},
        {"\"true\"", [](const Value& v) { read_bool(v); }, R"(invalid type: string "true", expected a boolean)"},
        {"3.0", [](const Value& v) { read_i64(v); }, "invalid type: floating point `3.0`, expected i64"},
        {"\"42\"", [](const Value& v) { read_i64(v); }, R"(invalid type: string "42", expected i64)"},
        {"9223372036854775808", [](const Value& v) { read_i64(v); },
         "invalid value: integer `9223372036854775808`, expected i64"},
        {"18446744073709551616", [](const Value& v) { read_i64(v); },
         "invalid value: integer `18446744073709551616`, expected i64"},
        {"-9223372036854775809", [](const Value& v) { read_i64(v); },
         "invalid value: integer `-9223372036854775809`, expected i64"},
        {"1e19", [](const Value& v) { read_i64(v); }, "invalid type: floating point `1e19`, expected i64"},
        {"[18446744073709551616]", [](const Value& v) { read_bytes(v); },
         "invalid value: integer `18446744073709551616`, expected u8"},
        {"true", [](const Value& v) { read_f64(v); }, "invalid type: boolean `true`, expected f64"},
        {"{}", [](const Value& v) { read_bytes(v); }, "invalid type: map, expected a sequence"},
        {"\"abc\"", [](const Value& v) { read_bytes(v); }, R"(invalid type: string "abc", expected a sequence)"},
        {"[1, 256]", [](const Value& v) { read_bytes(v); }, "invalid value: integer `256`, expected u8"},
        {"[-1]", [](const Value& v) { read_bytes(v); }, "invalid value: integer `-1`, expected u8"},
        {"[1.5]", [](const Value& v) { read_bytes(v); }, "invalid type: floating point `1.5`, expected u8"},
        {"[\"a\", \"b\"]", [](const Value& v) { read_string_tuple(v, 3); }, "invalid length 2, expected a tuple of size 3"},
        {"[\"a\", \"b\", \"c\", \"d\"]", [](const Value& v) { read_string_tuple(v, 3); },
         "invalid length 4, expected fewer elements in array"},
        {"{\"a\": 1}", [](const Value& v) { read_string_tuple(v, 3); }, "invalid type: map, expected a tuple of size 3"},
    };
    for (const Case& c : cases) EXPECT_THROW_MSG(c.read(parse(c.json)), ReadError, c.message);
}

TEST(PlainReaders, ReadTheirKinds) {
    EXPECT_EQ(read_text("\"x\"", read_string), "x");
    EXPECT_EQ(read_optional_string(nullptr), std::nullopt);
    // The cast gives the temporary a reference whose address can be taken; the temporary lives
    // until the end of the full expression, so the pointer stays valid during the call.
    EXPECT_EQ(read_optional_string(&static_cast<const Value&>(parse("null"))), std::nullopt);
    EXPECT_TRUE(read_text("true", read_bool));
    // Both ends of the i64 range are themselves readable.
    EXPECT_EQ(read_text("-9223372036854775808", read_i64), INT64_MIN);
    EXPECT_EQ(read_text("9223372036854775807", read_i64), INT64_MAX);
    EXPECT_EQ(read_text("1500", read_f64), 1500.0);
    EXPECT_EQ(read_text("-2", read_f64), -2.0);
    // An integer too large for 64 bits can still be read as a double.
    EXPECT_EQ(read_text("100000000000000000000", read_f64), 1e20);
    EXPECT_EQ(read_text("[0, 255, 7]", read_bytes), (std::vector<std::uint8_t>{0, 255, 7}));
    EXPECT_TRUE(read_text("[]", read_bytes).empty());
}

// Has one field for each way of treating an absent member: name must be there, count becomes
// empty, and note keeps its default.
struct Pair {
    std::string name;
    std::optional<std::int64_t> count;
    std::string note = "default";
};

// The order of the entries is also the order of elements in the array form, so moving one changes
// how existing arrays are read. The table is static, which keeps the returned reference valid
// after the call.
const std::vector<FieldSpec<Pair>>& pair_fields() {
    using F = FieldSpec<Pair>;
    static const std::vector<F> fields{
        {"name", F::Absent::Refuse, [](Pair& p, const Value& v) { p.name = read_string(v); }},
        {"count", F::Absent::Empty, [](Pair& p, const Value& v) { p.count = read_i64(v); }},
        {"note", F::Absent::Default, [](Pair& p, const Value& v) { p.note = read_string(v); }},
    };
    return fields;
}

Pair read_pair(const Value& v) { return read_struct(v, "Pair", pair_fields()); }

TEST(ReadStruct, ObjectAndArrayForms) {
    // An unknown member is skipped even when it is repeated; the duplicate check covers just the
    // fields in the table.
    Pair p = read_text(R"({"count": 2, "name": "a", "other": [1, {"x": 1}], "other": 5})", read_pair);
    EXPECT_EQ(p.name, "a");
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(p.note, "default");  // absent: the default stays
    p = read_text(R"({"name": "a", "count": null})", read_pair);
    EXPECT_EQ(p.count, std::nullopt);
    p = read_text(R"(["b", 3, "n"])", read_pair);
    EXPECT_EQ(p.name, "b");
    EXPECT_EQ(p.note, "n");
    // The array may stop before note because that field has a default.
    p = read_text(R"(["b", null])", read_pair);
    EXPECT_EQ(p.count, std::nullopt);
}

// The first problem in reading order wins: with name given as 1 and then "b", the wrong type is
// reported, not the duplicate. In the array form count needs its place even though it may be null,
// so ["a"] is too short.
TEST(ReadStruct, RefusalsInReadingOrder) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({})", "missing field `name`"},
        {R"({"name": "a", "name": "b"})", "duplicate field `name`"},
        {R"({"name": 1, "name": "b"})", "invalid type: integer `1`, expected a string"},
        {R"({"count": 1.5})", "invalid type: floating point `1.5`, expected i64"},
        {R"({"name": "a", "note": null})", "invalid type: null, expected a string"},
        {R"(["a"])", "invalid length 1, expected struct Pair with 3 elements"},
        {R"([])", "invalid length 0, expected struct Pair with 3 elements"},
        {R"(["a", 1, "n", 4])", "invalid length 4, expected fewer elements in array"},
        {R"([5, 1])", "invalid type: integer `5`, expected a string"},
        {R"("a")", R"(invalid type: string "a", expected struct Pair)"},
        {R"(null)", "invalid type: null, expected struct Pair"},
    };
    for (const auto& [json, message] : cases) EXPECT_THROW_MSG(read_text(json, read_pair), ReadError, message);
}

TEST(ReadArray, RefusesNonArraysAndTheFirstBadElement) {
    const std::function<Pair(const Value&)> element = read_pair;
    EXPECT_TRUE(read_array(parse("[]"), element).empty());
    // Elements of one array may mix the array form and the object form.
    EXPECT_EQ(read_array(parse(R"([["a"  , 1, "x"], {"name": "b"}])"), element).size(), 2u);
    EXPECT_THROW_MSG(read_array(parse("{}"), element), ReadError, "invalid type: map, expected a sequence");
    // The first element is good, so the message comes from the second.
    EXPECT_THROW_MSG(read_array(parse(R"([{"name": "a"}, {}])"), element), ReadError, "missing field `name`");
}

}  // namespace
}  // namespace corvanta::json
