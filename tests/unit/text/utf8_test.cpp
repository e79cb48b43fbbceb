/*
 * Checks the UTF-8 helpers on both sides of each limit: validation, decoding one character at an
 * offset, replacing bad bytes, and trimming Unicode white space. Many inputs are written as raw
 * bytes, since the malformed ones can't be written as characters.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

namespace corvanta::text {
namespace {

using namespace std::string_view_literals;

TEST(Utf8, AcceptsOnlyWellFormedSequences) {
    // The sv suffix keeps the length, so the last text has three bytes and its zero byte is really
    // tested.
    for (const std::string_view good : {""sv, "plain ascii longer than eight bytes"sv, "caf\u00e9 \u8996\u91ce"sv,
                                        "\U0001F600"sv, "\x7f"sv, "\xc2\x80"sv, "\xef\xbf\xbf"sv, "\xf4\x8f\xbf\xbf"sv,
                                        "a\0b"sv}) {
        EXPECT_TRUE(is_valid(good)) << good;
    }
    const struct {
        std::string_view bytes;
        const char* why;
    } bad[] = {
        {"\x80", "lone continuation"},
        {"\xc3", "cut short"},
        {"abcdefgh\xc3\x28", "bad continuation after an ASCII run"},
        {"\xc0\xaf", "overlong two bytes"},
        {"\xe0\x80\xaf", "overlong three bytes"},
        {"\xf0\x80\x80\xaf", "overlong four bytes"},
        {"\xed\xa0\x80", "surrogate"},
        {"\xf4\x90\x80\x80", "above U+10FFFF"},
        {"\xf8\x88\x80\x80\x80", "five-byte form"},
        {"\xff", "never a lead byte"},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(is_valid(c.bytes)) << c.why;
        // The replacement character is itself the bytes EF BF BD, so these are left out of the
        // search.
        EXPECT_EQ(replace_invalid(c.bytes).find_first_of("\x80\xc0\xc3\xe0\xed\xf0\xf4\xf8\xff"), std::string::npos)
            << c.why;
    }
    // E8 A6 96 carries the bits 8, 26 and 16 in hex: 0x8000 + 0x980 + 0x16 = 0x8996.
    EXPECT_EQ(decode("\xe8\xa6\x96", 0)->code, U'\u8996');
    EXPECT_EQ(decode("x\U0001F600", 1)->length, 4u);
}

TEST(Utf8, ReplacesEachBadByteAndKeepsTheRest) {
    EXPECT_EQ(replace_invalid("caf\xe9"), "caf\ufffd");
    // The bracket cuts the first sequence short, so its two bytes get a mark each, and reading
    // resumes at the bracket without swallowing it.
    EXPECT_EQ(replace_invalid("\xe2\x82(\xe2\x82\xac"), "\ufffd\ufffd(\u20ac");
    EXPECT_EQ(replace_invalid("\xed\xa0\x80!"), "\ufffd\ufffd\ufffd!");
    EXPECT_EQ(replace_invalid("\u00e9\U0001F600"), "\u00e9\U0001F600");
    EXPECT_EQ(display_path("/data/caf\xe9/corvanta.db"), "/data/caf\ufffd/corvanta.db");
}

TEST(TrimWhiteSpace, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
    EXPECT_EQ(trim_white_space("\u0085\u1680 a b \u2028\u2029\u202f\u205f\u000b"), "a b");
    EXPECT_EQ(trim_white_space("\u200bzero-width is not white space\u200b"), "\u200bzero-width is not white space\u200b");
    EXPECT_EQ(trim_white_space("   "), "");
    EXPECT_EQ(trim_white_space("é"), "é");
    EXPECT_EQ(trim_white_space("\u3000\u00a0/clinic data\u00a0\r\n"), "/clinic data");
    // A byte that is not UTF-8 is text, not white space, even where it ends like a space would.
    EXPECT_EQ(trim_white_space(" \xa0x\xc2 "), "\xa0x\xc2");
    EXPECT_EQ(trim_white_space("x\x80\xa0"), "x\x80\xa0");
}

}  // namespace
}  // namespace corvanta::text
