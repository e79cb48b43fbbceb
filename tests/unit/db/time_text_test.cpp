#include "db/time_text.h"

#include <gtest/gtest.h>

namespace corvanta::db {
namespace {

using namespace std::chrono;

TimePoint at(int y, unsigned mo, unsigned d, int h, int mi, int s, long long ns = 0) {
    return sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s} + nanoseconds{ns};
}

TEST(TimeText, FractionOnlyWhenNotZeroWithThreeSixOrNineDigits) {
    EXPECT_EQ(format_time_text(at(2026, 3, 5, 9, 41, 7)), "2026-03-05T09:41:07+00:00");
    EXPECT_EQ(format_time_text(at(2026, 3, 5, 9, 41, 7, 250'000'000)), "2026-03-05T09:41:07.250+00:00");
    EXPECT_EQ(format_time_text(at(2026, 3, 5, 9, 41, 7, 250'100'000)), "2026-03-05T09:41:07.250100+00:00");
    EXPECT_EQ(format_time_text(at(2026, 3, 5, 9, 41, 7, 250'100'001)), "2026-03-05T09:41:07.250100001+00:00");
    EXPECT_EQ(format_time_text(at(2026, 3, 5, 9, 41, 7, 100)), "2026-03-05T09:41:07.000000100+00:00");
    EXPECT_EQ(format_time_text(at(2026, 3, 5, 23, 30, 0), 90), "2026-03-06T01:00:00+01:30");
    EXPECT_EQ(format_time_text(at(2026, 3, 5, 0, 30, 0), -60), "2026-03-04T23:30:00-01:00");
}

TEST(TimeText, ParsesRfc3339WithItsOffset) {
    for (const char* text : {"2026-03-05T09:41:07+00:00", "2026-03-05 09:41:07Z", "2026-03-05t09:41:07z",
                             "2026-03-05T10:41:07+01:00"}) {
        const auto parsed = parse_time_text(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(parsed->instant, at(2026, 3, 5, 9, 41, 7)) << text;
    }
    EXPECT_EQ(parse_time_text("2026-03-05T09:41:07.5-02:30")->offset_minutes, -150);
    EXPECT_EQ(parse_time_text("2026-03-05T09:41:07.123456789123+00:00")->instant, at(2026, 3, 5, 9, 41, 7, 123456789));
    for (const char* text : {"", "2026-03-05", "2026-03-05T09:41:07", "2026-02-30T09:41:07Z", "2026-03-05T24:00:00Z",
                             "2026-03-05T09:41:07.Z", "2026-03-05T09:41:07+0100", "not a time", "9999-99-99",
                             "2026-03-05T09:41:07Z trailing"})
        EXPECT_FALSE(parse_time_text(text)) << text;
}

TEST(NextStartTime, LaterThanTheLatestByTextComparison) {
    const std::string now = "2026-03-05T09:41:07.250+00:00";
    struct Case {
        std::optional<std::string> latest;
        const char* expected;
    };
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
    };
    for (const Case& c : cases) EXPECT_EQ(next_start_time(c.latest, now), c.expected) << c.latest.value_or("none");
}

}  // namespace
}  // namespace corvanta::db
