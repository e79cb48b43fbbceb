/*
 * Checks the exact text the JSON writer produces for numbers, strings and a nested document. The
 * form of quoting that checks UTF-8 must give the same output as quote for good text and refuse
 * malformed text.
 */
#include "json/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvanta::json {
namespace {

TEST(FormatDouble, ShortestRoundTripWithWholeValuesKeepingPointZero) {
    struct Case {
        double value;
        const char* text;
    };
    // Whole values keep .0, so they read back as floating point. Plain digits reach up to 1e15 and
    // down to 0.00001; 1e16 and 1e-6 already take an exponent.
    const Case cases[] = {
        {250.0, "250.0"},       {1500.0, "1500.0"},   {0.0, "0.0"},
        {-0.0, "-0.0"},         {0.1, "0.1"},         {123.456, "123.456"},
        {-7.25, "-7.25"},       {0.001, "0.001"},     {0.00001, "0.00001"}, {1e-6, "1e-6"},
        {1.5e-7, "1.5e-7"},     {1e16, "1e16"},       {1234e13, "1.234e16"},
        {1e15, "1000000000000000.0"},                 {1e20, "1e20"},
        {16.666666666666668, "16.666666666666668"},   {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_double(c.value), c.text) << c.text;
        // Since 0.0 == -0.0 holds, the sign of zero is checked by the text comparison alone.
        EXPECT_EQ(std::strtod(format_double(c.value).c_str(), nullptr), c.value) << c.text;
    }
}

TEST(Quote, EscapesOnlyWhatJsonRequires) {
    EXPECT_EQ(quote("plain"), "\"plain\"");
    EXPECT_EQ(quote("a\"b\\c/d"), R"("a\"b\\c/d")");
    EXPECT_EQ(quote("\n\r\t\b\f"), R"("\n\r\t\b\f")");
    EXPECT_EQ(quote(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\x7f\"");
    EXPECT_EQ(quote("café 視野"), "\"café 視野\"");
    // The explicit length keeps the NUL byte in the string.
    EXPECT_EQ(quote(std::string("a\0b", 3)), "\"a\\u0000b\"");
}

TEST(Quote, Utf8CheckingFormAgreesAndRefusesBadSequences) {
    for (const std::string text : {"", "plain ascii longer than eight bytes", "q\"uo\\te\n in a long run",
                                   "caf\u00e9 \u8996\u91ce \U0001F600 end"}) {
        std::string out;
        EXPECT_TRUE(append_quoted_utf8(out, text)) << text;
        EXPECT_EQ(out, quote(text));
    }
    // In order: a byte that never occurs in UTF-8, a sequence cut off at the end, a wrong second
    // byte, a surrogate, an overlong form, and a code point above U+10FFFF.
    for (const std::string bad : {"\xff", "abcdefgh\xc3", "\xc3\x28", "\xed\xa0\x80", "\xc0\xaf", "\xf4\x90\x80\x80"}) {
        std::string out;
        EXPECT_FALSE(append_quoted_utf8(out, bad));
    }
}

TEST(Writer, PlacesCommasAndKeepsKeyOrder) {
    Writer out;
    out.begin_object();
    out.key("z").integer(-3);
    out.key("a").begin_array();
    out.number(1.0);
    out.null();
    out.boolean(true);
    out.begin_object();
    out.end_object();
    out.end_array();
    // An empty optional becomes null, and so does NaN below, which JSON cannot express.
    out.key("s").string(std::optional<std::string>{});
    out.key("n").number(std::nan(""));
    out.key("r").raw("[1]");
    out.end_object();
    EXPECT_EQ(out.text(), R"({"z":-3,"a":[1.0,null,true,{}],"s":null,"n":null,"r":[1]})");
}

}  // namespace
}  // namespace corvanta::json
