#pragma once
// Helpers for store tests: exact error texts, a freshly opened data file, raw SQL on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "db/database.h"
#include "db/error.h"
#include "fake_app.h"
#include "json/reader.h"

// Runs `statement` and checks that it throws `type` whose what() is exactly `text`.
#define EXPECT_THROW_MSG(statement_, type_, text_)                                        \
    do {                                                                               \
        try {                                                                          \
            statement_;                                                                \
            ADD_FAILURE() << "no exception from: " #statement_;                         \
        } catch (const type_& thrown_) {                                               \
            EXPECT_EQ(std::string(thrown_.what()), std::string(text_)) << #statement_; \
        }                                                                              \
    } while (0)

// The same for AppError, checking its kind too.
#define EXPECT_APP_ERROR(statement_, kind_, text_)                                  \
    do {                                                                               \
        try {                                                                          \
            statement_;                                                                \
            ADD_FAILURE() << "no exception from: " #statement_;                         \
        } catch (const ::corvanta::db::AppError& thrown_) {                            \
            EXPECT_EQ(thrown_.kind(), kind_) << thrown_.text();                        \
            EXPECT_EQ(thrown_.text(), std::string(text_)) << #statement_;             \
        }                                                                              \
    } while (0)

namespace corvanta::testing {

// The folder of the checked-in fixtures (CORVANTA_TEST_FIXTURES).
std::filesystem::path fixtures_dir();
std::string read_text_file(const std::filesystem::path& path);

// Creates `path` as a raw SQLite file by running `sql` on it, without any migration.
void make_raw_database(const std::filesystem::path& path, const std::string& sql);

// The first column of the first row of `sql` on `connection`, as text; "" when no row, "NULL"
// for a NULL.
std::string scalar(db::Connection& connection, const std::string& sql);

// A temporary folder with a data file opened (and migrated) in it.
class StoreTest : public ::testing::Test {
protected:
    StoreTest();

    std::filesystem::path file() const { return dir_.path() / "corvanta.db"; }
    db::Connection& conn() { return connection_; }
    std::string scalar(const std::string& sql) { return testing::scalar(connection_, sql); }

    // Small valid records, inserted straight through the stores.
    std::string add_patient(std::string first = "Ada", std::string last = "Lovelace");
    std::string add_protocol(std::string name = "Mine", std::string test_type = "central_rt");
    // An in-progress session of `patient_id`, created through the session store.
    std::string add_session(const std::string& patient_id, std::string label = "pre",
                            std::string test_type = "central_rt");

    TempDir dir_;
    db::Connection connection_;
};

// Parses `text` and hands the value to `read` (for reader tests).
template <typename Read>
auto read_text(std::string_view text, Read read) {
    return read(json::parse(text));
}

}  // namespace corvanta::testing
