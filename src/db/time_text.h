#pragma once
// Session times: RFC 3339 in UTC, written with +00:00 and a fraction of 3, 6 or 9 digits only
// when the sub-second part is not zero.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::db {

using TimePoint = std::chrono::sys_time<std::chrono::nanoseconds>;

// The store's source of "now"; tests inject a fixed one.
using Clock = std::function<TimePoint()>;
TimePoint system_now();

// `instant` written in the given offset (minutes east of UTC; the store always uses 0).
std::string format_time_text(TimePoint instant, int offset_minutes = 0);

struct ParsedTime {
    TimePoint instant;   // the moment, in UTC
    int offset_minutes;  // the offset as written
};

// RFC 3339 date-time with an offset ("Z" or +hh:mm / -hh:mm); a space or a lower-case t may
// stand between date and time. nullopt when the text is not such a time.
std::optional<ParsedTime> parse_time_text(std::string_view text);

// The start time of a new session: `now` when nothing is stored or `now` sorts after `latest`
// byte for byte; otherwise `latest` + 1 ms in latest's own offset, or `now` when `latest` does
// not parse.
std::string next_start_time(const std::optional<std::string>& latest, const std::string& now);

}  // namespace corvanta::db
