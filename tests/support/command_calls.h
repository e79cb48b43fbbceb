#pragma once
// Calling commands the way the page does, and looking at what they left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "commands/dispatch.h"
#include "fake_app.h"

namespace corvanta::testing {

// A FakeApp whose start-up hook has opened its data file.
class OpenedApp : public FakeApp {
public:
    OpenedApp();
    std::filesystem::path data_file() const { return data_root() / "corvanta.db"; }
};

// The reply of a command that the dispatcher handles (a test failure otherwise).
commands::Reply call(shell::AppHandle& app, std::string_view command, std::string_view args_json = "{}");

// The result JSON of a command that must succeed.
std::string call_ok(shell::AppHandle& app, std::string_view command, std::string_view args_json = "{}");

// `text` as the JSON string that a failed command answers.
std::string error_json(std::string_view text);

// `path` as a JSON string.
std::string quoted(const std::filesystem::path& path);

// A new patient (last name "Test") through create_patient; answers its id.
std::string add_patient(shell::AppHandle& app, const std::string& first_name);

// A patient, a setting, a built-in protocol and a completed session with one trial.
void fill_some_data(shell::AppHandle& app);

// Checks that a command failed with a text that begins with `prefix`.
void expect_error_prefix(const commands::Reply& reply, const std::string& prefix);

void write_text(const std::filesystem::path& path, const std::string& text);

// Writes the `data_location` pointer of `app` with exactly `text`.
void write_pointer(const FakeApp& app, const std::string& text);

// Runs SQL on its own read-write connection to `path`.
void exec_sql(const std::filesystem::path& path, const std::string& sql);

// The entries of `folder` whose names begin with `prefix`.
std::vector<std::filesystem::path> files_starting_with(const std::filesystem::path& folder, const std::string& prefix);

// Every row of every table of the data file at `path`, as text.
std::string dump_rows(const std::filesystem::path& path);

// Names and sizes of every file below `folder`, as text.
std::string list_files(const std::filesystem::path& folder);

// Every row of one SQL statement run on its own connection to `path`, each column as text.
std::vector<std::vector<std::string>> query_rows(const std::filesystem::path& path, const std::string& sql);

// Runs one SQL statement on its own connection to `path` and answers the first column of the
// first row as text ("" when there is none).
std::string query_one(const std::filesystem::path& path, const std::string& sql);

}  // namespace corvanta::testing

#define EXPECT_COMMAND_ERROR(reply, text)                         \
    do {                                                          \
        const ::corvanta::commands::Reply reply_ = (reply);       \
        EXPECT_FALSE(reply_.ok) << reply_.json;                   \
        EXPECT_EQ(reply_.json, ::corvanta::testing::error_json(text)); \
    } while (0)
