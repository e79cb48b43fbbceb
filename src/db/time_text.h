#pragma once
// Session times: RFC 3339 in UTC, written with +00:00 and a fraction of 3, 6 or 9 digits only
// when the sub-second part is not zero.
#include <chrono>
#include <compare>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::db {

// A moment in UTC to the nanosecond, over the whole range the time text can write (years 0000
// to 9999 in any offset). Nanoseconds since 1970 in 64 bits would end in 2262.
struct TimePoint {
    std::chrono::sys_seconds seconds{};
    std::chrono::nanoseconds subseconds{};  // 0 to 999'999'999

    TimePoint() = default;
    TimePoint(std::chrono::sys_seconds whole, std::chrono::nanoseconds fraction);
    // Any system-clock time, such as sys_days{...} + hours{9} + milliseconds{250}.
    template <typename Duration>
    TimePoint(std::chrono::sys_time<Duration> instant)  // NOLINT: implicit on purpose
        : TimePoint(std::chrono::floor<std::chrono::seconds>(instant),
                    instant - std::chrono::floor<std::chrono::seconds>(instant)) {}

    TimePoint operator+(std::chrono::nanoseconds offset) const;
    TimePoint operator-(std::chrono::nanoseconds offset) const { return *this + -offset; }
    auto operator<=>(const TimePoint&) const = default;
};

// The store's source of "now"; tests inject a fixed one.
using Clock = std::function<TimePoint()>;
TimePoint system_now();

// `instant` written in the given offset (minutes east of UTC; the store always uses 0). The
// local year must lie in 0000 to 9999 (see fits_time_text).
std::string format_time_text(TimePoint instant, int offset_minutes = 0);

// Whether `instant`, seen in that offset, falls in a year the time text can write.
bool fits_time_text(TimePoint instant, int offset_minutes = 0);

struct ParsedTime {
    TimePoint instant;   // the moment, in UTC
    int offset_minutes;  // the offset as written
};

// RFC 3339 date-time with an offset ("Z" or +hh:mm / -hh:mm); a space or a lower-case t may
// stand between date and time. nullopt when the text is not such a time.
std::optional<ParsedTime> parse_time_text(std::string_view text);

// The start time of a new session: `now` when nothing is stored or `now` sorts after `latest`
// byte for byte; otherwise `latest` + 1 ms in latest's own offset, or `now` when `latest` does
// not parse or is the last millisecond of 9999, after which no time text sorts.
std::string next_start_time(const std::optional<std::string>& latest, const std::string& now);

}  // namespace corvanta::db
