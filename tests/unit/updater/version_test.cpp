/*
 * Checks which strings parse_version accepts and how the parsed results compare under semantic
 * versioning. The ordering test dereferences each result unchecked, so every string added there
 * must be one that parses.
 */
#include "updater/version.h"

#include <gtest/gtest.h>

namespace corvanta::updater {
namespace {

TEST(Version, RefusesWhatIsNotASemanticVersion) {
    // The twenty-digit major exceeds what 64 bits can hold, so overflow has to be refused, not
    // wrapped.
    for (const char* text : {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.-3", "1.2.3-", "1.2.3-a..b",
                             "1.2.3-01", "1.2.3+", "1.2.3+a_b", "v1.2.3", " 1.2.3", "1.2.3 ", "a.b.c",
                             "99999999999999999999.0.0"})
        EXPECT_FALSE(parse_version(text)) << text;
    // 1.2.3-0a passes although 1.2.3-01 fails: the leading-zero ban covers only all-digit
    // identifiers.
    for (const char* text : {"0.0.0", "0.1.0", "10.20.30", "1.2.3-alpha.1", "1.2.3-0a", "1.2.3+build.7",
                             "1.2.3-rc.1+sha.5114f85"})
        EXPECT_TRUE(parse_version(text)) << text;
}

TEST(Version, OrdersByPrecedence) {
    // Each is lower than the next, as the semantic versioning rules rank them.
    const char* ascending[] = {"0.1.0",        "0.1.1",       "0.2.0",         "0.10.0",      "1.0.0-alpha",
                               "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2", "1.0.0-beta.11",
                               "1.0.0-rc.1",   "1.0.0",       "2.0.0",         "10.0.0"};
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        const auto lower = *parse_version(ascending[i]), higher = *parse_version(ascending[i + 1]);
        EXPECT_LT(lower, higher) << ascending[i] << " < " << ascending[i + 1];
        EXPECT_GT(higher, lower) << ascending[i + 1] << " > " << ascending[i];
    }
    // Build metadata takes no part in precedence, so these compare equal.
    EXPECT_EQ(*parse_version("1.2.3+a"), *parse_version("1.2.3+b"));
    // Numeric identifiers compare by value; as text, "10" would sort before "9".
    EXPECT_LT(*parse_version("1.2.3-9"), *parse_version("1.2.3-10"));
}

}  // namespace
}  // namespace corvanta::updater
