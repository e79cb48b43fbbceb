/*
 * Checks the conversion between instants and RFC 3339 text, and the choice of the next start time.
 * An instant is written with a given offset in minutes, and the years 0000 to 9999 must survive
 * the trip both ways, beyond what one 64-bit count of nanoseconds can hold. The start-time table
 * at the end depends on how these texts compare as text.
 */
#include "db/time_text.h"

#include <gtest/gtest.h>

namespace corvanta::db {
namespace {

using namespace std::chrono;

// Takes UTC fields. Seconds and nanoseconds go in as two parts, so far years do not overflow.
TimePoint at(int y, unsigned mo, unsigned d, int h, int mi, int s, long long ns = 0) {
    return {sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s}, nanoseconds{ns}};
}

TEST(TimeText, FractionOnlyWhenNotZeroWithThreeSixOrNineDigits) {
    EXPECT_EQ(format_time_text(at(2026, 3, 5, 9, 41, 7)), "2026-03-05T09:41:07+00:00");
    EXPECT_EQ(format_time_text(at(2026, 3, 5, 9, 41, 7, 250'000'000)), "2026-03-05T09:41:07.250+00:00");
    EXPECT_EQ(format_time_text(at(2026, 3, 5, 9, 41, 7, 250'100'000)), "2026-03-05T09:41:07.250100+00:00");
    EXPECT_EQ(format_time_text(at(2026, 3, 5, 9, 41, 7, 250'100'001)), "2026-03-05T09:41:07.250100001+00:00");
    // 100 ns does not fit in six digits, so all nine are written, leading zeros included.
    EXPECT_EQ(format_time_text(at(2026, 3, 5, 9, 41, 7, 100)), "2026-03-05T09:41:07.000000100+00:00");
    // The offset is in minutes and shifts the clock shown: 23:30 plus 90 minutes is 01:00 on the
    // next day.
    EXPECT_EQ(format_time_text(at(2026, 3, 5, 23, 30, 0), 90), "2026-03-06T01:00:00+01:30");
    EXPECT_EQ(format_time_text(at(2026, 3, 5, 0, 30, 0), -60), "2026-03-04T23:30:00-01:00");
}

// 64-bit nanoseconds since 1970 end on 2262-04-11; the text goes on to 9999.
TEST(TimeText, HoldsEveryYearTheTextCanWrite) {
    // The first two lie on either side of the 64-bit limit. The last two stay in range in local
    // time only: in UTC they fall in 10000 and in the year before 0000.
    for (const char* text : {"2262-04-11T23:47:16.854775807+00:00", "2262-04-11T23:47:16.854775808+00:00",
                             "2263-01-01T00:00:00+00:00", "9999-12-31T23:59:59.999999999+00:00",
                             "0000-01-01T00:00:00+00:00", "1677-09-21T00:12:43.145224191+00:00",
                             "9999-12-31T20:00:00.500-05:00", "0000-01-01T00:30:00+01:00"}) {
        const auto parsed = parse_time_text(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(format_time_text(parsed->instant, parsed->offset_minutes), text);
    }
    EXPECT_EQ(parse_time_text("2262-04-12T00:00:00Z")->instant, at(2262, 4, 12, 0, 0, 0));
    EXPECT_LT(at(2262, 4, 11, 23, 47, 16, 854775807), at(2262, 4, 11, 23, 47, 16, 854775808));
    // 0.999999999 s plus 0.001 s is 1.000999999 s, so the sum must carry into the seconds.
    EXPECT_EQ(at(2300, 1, 1, 0, 0, 0, 999'999'999) + milliseconds{1}, at(2300, 1, 1, 0, 0, 1, 999'999));
    EXPECT_TRUE(fits_time_text(at(9999, 12, 31, 23, 59, 59, 999'999'999)));
    EXPECT_FALSE(fits_time_text(at(9999, 12, 31, 23, 59, 59, 999'999'999) + nanoseconds{1}));
    EXPECT_TRUE(fits_time_text(at(10000, 1, 1, 4, 0, 0), -300));  // still 9999 in that offset
}

TEST(TimeText, ParsesRfc3339WithItsOffset) {
    for (const char* text : {"2026-03-05T09:41:07+00:00", "2026-03-05 09:41:07Z", "2026-03-05t09:41:07z",
                             "2026-03-05T10:41:07+01:00"}) {
        const auto parsed = parse_time_text(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->instant, at(2026, 3, 5, 9, 41, 7)) << text;
    }
    EXPECT_EQ(parse_time_text("2026-03-05T09:41:07.5-02:30")->offset_minutes, -150);
    // Digits beyond the ninth are accepted but do not count.
    EXPECT_EQ(parse_time_text("2026-03-05T09:41:07.123456789123+00:00")->instant, at(2026, 3, 5, 9, 41, 7, 123456789));
    // An offset is required and needs its colon, hours up to 23 and minutes up to 59. The date
    // must exist, a dot needs digits, and nothing may follow.
    for (const char* text : {"", "2026-03-05", "2026-03-05T09:41:07", "2026-02-30T09:41:07Z", "2026-03-05T24:00:00Z",
                             "2026-03-05T09:41:07.Z", "2026-03-05T09:41:07+0100", "2026-03-05T09:41:07+24:00",
                             "2026-03-05T09:41:07-24:00", "2026-03-05T09:41:07+23:60", "not a time", "9999-99-99",
                             "2026-03-05T09:41:07Z trailing"})
        EXPECT_FALSE(parse_time_text(text)) << text;
}

TEST(NextStartTime, LaterThanTheLatestByTextComparison) {
    const std::string now = "2026-03-05T09:41:07.250+00:00";
    struct Case {
        std::optional<std::string> latest;
        const char* expected;
    };
    // A clock text that sorts after the latest start is taken as it is; otherwise 1 ms is added to
    // the latest, keeping its offset and finer digits. So .9 becomes .901, and .999 becomes the
    // next full second without a fraction. If the sum would need a five-digit year, or the latest
    // does not parse, the clock is used even when it sorts earlier.
    const Case cases[] = {
        {std::nullopt, "2026-03-05T09:41:07.250+00:00"},
        {"2026-03-05T09:41:07.249+00:00", "2026-03-05T09:41:07.250+00:00"},  // clock ahead
        {"2026-03-05T09:41:07.250+00:00", "2026-03-05T09:41:07.251+00:00"},  // equal
        {"2026-03-05T09:41:07+00:00", "2026-03-05T09:41:07.250+00:00"},      // a prefix is smaller
        {"2026-03-05T09:41:07.9+00:00", "2026-03-05T09:41:07.901+00:00"},
        {"2026-03-05T09:41:07.999+00:00", "2026-03-05T09:41:08+00:00"},
        {"2030-01-01T00:00:00+00:00", "2030-01-01T00:00:00.001+00:00"},      // stored in the future
        {"2030-01-01T00:00:00.123456789+00:00", "2030-01-01T00:00:00.124456789+00:00"},
        {"2030-01-01T00:00:00.123456+00:00", "2030-01-01T00:00:00.124456+00:00"},
        {"2030-01-01T05:00:00+05:00", "2030-01-01T05:00:00.001+05:00"},      // latest's own offset
        {"2030-12-31T23:59:59.999Z", "2031-01-01T00:00:00+00:00"},
        {"zzz not a time", "2026-03-05T09:41:07.250+00:00"},                 // unparsable: now
        {"2262-04-11T23:47:16.854+00:00", "2262-04-11T23:47:16.855+00:00"},  // past 64-bit nanoseconds
        {"2262-04-11T23:47:16.854775807+00:00", "2262-04-11T23:47:16.855775807+00:00"},
        {"2263-06-01T12:00:00+00:00", "2263-06-01T12:00:00.001+00:00"},
        {"9999-12-31T23:59:58.999+00:00", "9999-12-31T23:59:59+00:00"},
        {"9999-12-31T20:00:00-05:00", "9999-12-31T20:00:00.001-05:00"},       // UTC is in 10000 already
        {"9999-12-31T23:59:59.999+00:00", "2026-03-05T09:41:07.250+00:00"},  // nothing sorts after it: now
    };
    for (const Case& c : cases) EXPECT_EQ(next_start_time(c.latest, now), c.expected) << c.latest.value_or("none");
}

}  // namespace
}  // namespace corvanta::db
