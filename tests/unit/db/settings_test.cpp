/*
 * Checks that a setting is one row per key whose value is plain text: it comes back unchanged,
 * need not be JSON, and a second write replaces the first.
 */
#include "db/settings.h"

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace corvanta::db {
namespace {

class Settings : public testing::StoreTest {};

TEST_F(Settings, StoresTextVerbatimUnderExactKeys) {
    EXPECT_EQ(read_setting(conn(), "theme"), std::nullopt);
    set_setting(conn(), "theme", R"( {"mode": "dark"} )");
    EXPECT_EQ(read_setting(conn(), "theme"), R"( {"mode": "dark"} )");
    set_setting(conn(), "theme", "not json at all");
    EXPECT_EQ(read_setting(conn(), "theme"), "not json at all");
    EXPECT_EQ(scalar("SELECT count(*) FROM settings"), "1");
    // Keys that differ in case are different keys.
    EXPECT_EQ(read_setting(conn(), "Theme"), std::nullopt);
}

TEST_F(Settings, ResetDeletesEveryRow) {
    // Resetting an empty table is allowed.
    reset_settings(conn());
    set_setting(conn(), "a", "1");
    set_setting(conn(), "b", "2");
    reset_settings(conn());
    EXPECT_EQ(read_setting(conn(), "a"), std::nullopt);
    EXPECT_EQ(read_setting(conn(), "b"), std::nullopt);
}

}  // namespace
}  // namespace corvanta::db
