/*
 * Writes, parses and advances session times as text. A TimePoint keeps whole seconds apart from a
 * fraction that is never negative; formatting adds the offset to the instant and parsing subtracts
 * it again. next_start_time compares texts byte for byte and, when the new one does not sort
 * later, runs the latest through parsing, a 1 ms step, a range check and formatting.
 */
#include "db/time_text.h"

#include <cstdio>

namespace corvanta::db {

using namespace std::chrono;

TimePoint::TimePoint(sys_seconds whole, nanoseconds fraction) : seconds(whole), subseconds(fraction) {
    // Normalised so that equal moments compare equal.
    const auto carry = floor<std::chrono::seconds>(subseconds);
    // floor rounds towards minus infinity, so a negative fraction borrows a second: 5 s and -1 ms
    // become 4 s and 999 ms.
    seconds += carry;
    subseconds -= carry;
}

// The sum may leave the range of a fraction; the constructor carries it over.
TimePoint TimePoint::operator+(nanoseconds offset) const { return TimePoint(seconds, subseconds + offset); }

TimePoint system_now() { return TimePoint(system_clock::now()); }

namespace {

year_month_day local_date(TimePoint instant, int offset_minutes) {
    // The offset is applied before cutting to days, since it can change the year: 9999-12-31T23:30
    // UTC at +60 minutes falls in year 10000.
    return year_month_day{floor<days>(instant.seconds + minutes(offset_minutes))};
}

}  // namespace

bool fits_time_text(TimePoint instant, int offset_minutes) {
    const int y = static_cast<int>(local_date(instant, offset_minutes).year());
    return y >= 0 && y <= 9999;
}

std::string format_time_text(TimePoint instant, int offset_minutes) {
    const auto local = instant.seconds + minutes(offset_minutes);
    const auto day = floor<days>(local);
    const year_month_day date{day};
    const hh_mm_ss<std::chrono::seconds> clock{local - day};
    const long long nanos = instant.subseconds.count();

    // With a four-digit year and two-digit offset hours the longest text has 35 characters.
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02lld:%02lld:%02lld", static_cast<int>(date.year()),
                          static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                          static_cast<long long>(clock.hours().count()),
                          static_cast<long long>(clock.minutes().count()),
                          static_cast<long long>(clock.seconds().count()));
    // Picks the shortest of three widths that loses nothing: 250'000'000 ns gives .250, while
    // 1'500'000 ns gives .001500.
    if (nanos != 0) {
        if (nanos % 1'000'000 == 0) n += std::snprintf(buffer + n, sizeof buffer - n, ".%03lld", nanos / 1'000'000);
        else if (nanos % 1'000 == 0) n += std::snprintf(buffer + n, sizeof buffer - n, ".%06lld", nanos / 1'000);
        else n += std::snprintf(buffer + n, sizeof buffer - n, ".%09lld", nanos);
    }
    // Splitting the absolute value keeps the sign out of both parts: -90 becomes -01:30.
    const int offset = offset_minutes < 0 ? -offset_minutes : offset_minutes;
    std::snprintf(buffer + n, sizeof buffer - n, "%c%02d:%02d", offset_minutes < 0 ? '-' : '+', offset / 60,
                  offset % 60);
    return buffer;
}

namespace {

// Reads exactly `count` digits at `pos`.
bool digits(std::string_view s, std::size_t& pos, std::size_t count, int& out) {
    if (pos + count > s.size()) return false;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    out = value;
    return true;
}

bool expect(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

std::optional<ParsedTime> parse_time_text(std::string_view s) {
    std::size_t pos = 0;
    int y, mo, d, h, mi, sec;
    if (!digits(s, pos, 4, y) || !expect(s, pos, '-') || !digits(s, pos, 2, mo) || !expect(s, pos, '-') ||
        !digits(s, pos, 2, d))
        return std::nullopt;
    if (pos >= s.size() || (s[pos] != 'T' && s[pos] != 't' && s[pos] != ' ')) return std::nullopt;
    ++pos;
    if (!digits(s, pos, 2, h) || !expect(s, pos, ':') || !digits(s, pos, 2, mi) || !expect(s, pos, ':') ||
        !digits(s, pos, 2, sec))
        return std::nullopt;
    long long nanos = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        std::size_t taken = 0;
        while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
            // Digits after the ninth are consumed but dropped, so the fraction is cut off, not
            // rounded.
            if (taken < 9) {
                nanos = nanos * 10 + (s[pos] - '0');
                ++taken;
            }
            ++pos;
        }
        if (taken == 0) return std::nullopt;
        // Scales a short fraction to nanoseconds: .25 is read as 25 with two digits taken, and
        // seven more factors of ten make 250'000'000.
        for (; taken < 9; ++taken) nanos *= 10;
    }
    int offset_minutes = 0;
    if (pos < s.size() && (s[pos] == 'Z' || s[pos] == 'z')) {
        ++pos;
    } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        const bool negative = s[pos] == '-';
        ++pos;
        int oh, om;
        if (!digits(s, pos, 2, oh) || !expect(s, pos, ':') || !digits(s, pos, 2, om) || oh > 23 || om > 59)
            return std::nullopt;
        offset_minutes = (negative ? -1 : 1) * (oh * 60 + om);
    } else {
        return std::nullopt;
    }
    // Anything left after the offset makes the whole text invalid.
    if (pos != s.size()) return std::nullopt;

    const year_month_day date{year{y}, month{static_cast<unsigned>(mo)}, day{static_cast<unsigned>(d)}};
    // digits() checks only the form, so 30 February is caught here; second 60 is refused as well.
    if (!date.ok() || h > 23 || mi > 59 || sec > 59) return std::nullopt;
    const sys_seconds local = sys_days{date} + hours{h} + minutes{mi} + std::chrono::seconds{sec};
    // 10:00 written at +02:00 is the instant 08:00 UTC.
    return ParsedTime{TimePoint(local - minutes{offset_minutes}, nanoseconds{nanos}), offset_minutes};
}

std::string next_start_time(const std::optional<std::string>& latest, const std::string& now) {
    // Equal texts go on to the step below, so two sessions in the same instant still differ. A
    // time without a fraction sorts before the same second with one, because '+' and '-' precede
    // '.' in ASCII.
    if (!latest || now > *latest) return now;
    const auto parsed = parse_time_text(*latest);
    if (!parsed) return now;
    const TimePoint next = parsed->instant + milliseconds{1};
    if (!fits_time_text(next, parsed->offset_minutes)) return now;
    // Keeping the offset of `latest` keeps the digits comparable: 12:00:00+02:00 advanced but
    // written in UTC would begin with 10:00 and sort earlier.
    return format_time_text(next, parsed->offset_minutes);
}

}  // namespace corvanta::db
