/*
 * Draws 2000 ids, matches each whole text against the pattern, and counts the set, which drops
 * duplicates, so one repeat would leave fewer than 2000.
 */
#include "db/ids.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace corvanta::db {
namespace {

TEST(Ids, VersionFourLowerCaseHyphenatedAndDistinct) {
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string id = new_uuid_v4();
        ASSERT_TRUE(std::regex_match(id, form)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 2000u);
}

}  // namespace
}  // namespace corvanta::db
