// The start-up hook: the data file it opens, and the fatal dialogs when it cannot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "command_calls.h"
#include "commands/data_location.h"
#include "commands/startup.h"
#include "db/database.h"
#include "fake_app.h"

namespace corvanta::commands {
namespace {

namespace fs = std::filesystem;
using testing::FakeApp;
using testing::ProcessExit;
using testing::write_pointer;

// Runs setup_app and expects it to leave by a thrown ProcessExit with code 1, no Db in the app's
// state and exactly one recorded message. That message is returned so the caller can check its
// texts. The EXPECT checks do not stop the function, so an empty list must be handled here: the
// caller then gets a default message instead of back() on nothing.
testing::RecordedMessage run_setup_expecting_exit(FakeApp& app) {
    try {
        setup_app(app);
    } catch (const ProcessExit& exit) {
        EXPECT_EQ(exit.code, 1);
        EXPECT_EQ(app.state().try_get<db::Db>(), nullptr);
        EXPECT_EQ(app.messages.size(), 1u);
        return app.messages.empty() ? testing::RecordedMessage{} : app.messages.back();
    }
    // Reached when setup_app comes back normally. An exception of another type is not caught and
    // fails the test by itself.
    ADD_FAILURE() << "setup_app returned";
    return {};
}

TEST(SetupApp, OpensDefaultDataFile) {
    FakeApp app;
    setup_app(app);
    EXPECT_NE(app.state().try_get<db::Db>(), nullptr);
    EXPECT_TRUE(app.messages.empty());
    const fs::path data_file = app.data_root() / kDataFileName;
    EXPECT_TRUE(fs::is_regular_file(data_file));
    // Version 4 is what a file has after the last migration, so the new file holds the full schema
    // and is not just created empty.
    EXPECT_EQ(testing::query_one(data_file, "PRAGMA user_version"), "4");
    EXPECT_EQ(testing::call_ok(app, "get_data_file_path"), "\"" + data_file.string() + "\"");
}

TEST(SetupApp, OpensUsableCustomFolder) {
    // The first app is there to make the custom folder usable. A folder that merely exists is
    // refused, as UnavailableFolderShowsItsDialog shows, so set_data_location has to run on it
    // before a second app can start from it.
    FakeApp first;
    setup_app(first);
    const fs::path folder = first.scratch() / "custom";
    fs::create_directories(folder);
    ASSERT_TRUE(testing::call(first, "set_data_location", R"({"destDir":")" + folder.string() + R"("})").ok);

    FakeApp app;
    write_pointer(app, folder.string() + "\n");
    setup_app(app);
    EXPECT_EQ(testing::call_ok(app, "get_data_file_path"), "\"" + (folder / kDataFileName).string() + "\"");
    // With a usable custom folder, no second data file may appear in the default one.
    EXPECT_FALSE(fs::exists(app.data_root() / kDataFileName));
}

TEST(SetupApp, PathThatIsNotTextIsShownWithReplacementCharacters) {
    FakeApp app;
    // The byte e9 alone is not valid UTF-8. The folder is still opened under its raw bytes; in the
    // reply the byte becomes U+FFFD, written below as ef bf bd, because a JSON string has to be
    // valid text.
    app.use_app_dir(app.scratch() / "caf\xe9");
    setup_app(app);
    EXPECT_EQ(testing::call_ok(app, "get_data_file_path"),
              "\"" + (app.scratch() / "caf\xef\xbf\xbd" / kDataFileName).string() + "\"");
}

TEST(SetupApp, UnavailableFolderShowsItsDialog) {
    FakeApp app;
    const fs::path folder = app.scratch() / "drive";
    fs::create_directories(folder);
    // The spaces and the line end around the path must be trimmed: the dialog text below names the
    // folder without them. The folder exists but holds no data file, and that already counts as
    // unavailable.
    write_pointer(app, "  " + folder.string() + " \r\n");
    const auto message = run_setup_expecting_exit(app);
    EXPECT_EQ(message.level, shell::MessageLevel::Error);
    EXPECT_EQ(message.title, "Corvanta data unavailable");
    EXPECT_EQ(message.text,
              "Your Corvanta data folder is not available:\n\n" + folder.string() +
                  "\n\nReconnect the drive or restore the folder, then open Corvanta again.\n\n"
                  "To start over with an empty database instead, delete the file named 'data_location' in:\n" +
                  app.data_root().string());
    // Neither the named folder nor the default one gets a new empty database.
    EXPECT_FALSE(fs::exists(folder / kDataFileName));
    EXPECT_FALSE(fs::exists(app.data_root() / kDataFileName));
}

TEST(SetupApp, UnresolvableAppFolderIsNamedInWords) {
    FakeApp app;
    // The message is built directly, without setup_app. When the app folder cannot be resolved
    // there is no path to print, so the last line falls back to words.
    app.make_app_dir_unresolvable("no home");
    EXPECT_TRUE(unavailable_folder_message("E:\\Clinic", app).ends_with("in:\nthe app config folder"));
}

TEST(SetupApp, DataFileThatIsNotADatabaseShowsOpenFailure) {
    FakeApp app;
    // The folder has to be made first, since an ofstream does not create missing parents.
    fs::create_directories(app.data_root());
    const fs::path data_file = app.data_root() / kDataFileName;
    std::ofstream(data_file) << "these are notes, not a database, and long enough to have a header page";
    const auto message = run_setup_expecting_exit(app);
    EXPECT_EQ(message.title, "Corvanta could not open its data file");
    // What follows "database error: " is the database's own wording, so the test pins the text
    // before it and the advice after it, not the middle.
    const std::string head = "The data file could not be opened:\n\n" + data_file.string() + "\n\nError: database error: ";
    EXPECT_TRUE(message.text.starts_with(head)) << message.text;
    EXPECT_TRUE(message.text.ends_with(
        "\n\nIf another copy of Corvanta is running, close it. If the file is corrupted, restore it from a backup."))
        << message.text;
}

// A restore cut off by a kill leaves its private copy beside the data file; the next start
// clears it and nothing else.
TEST(SetupApp, RemovesWhatACutOffRestoreLeft) {
    FakeApp first;
    setup_app(first);
    testing::add_patient(first, "Kept");
    const fs::path folder = first.data_root();
    // Leftovers of two different restores, one with a main file and a -wal, the other with just a
    // -shm, so a side file must go even when its main file is absent. The last name is an
    // unfinished safety copy, marked by its .partial ending.
    for (const char* name : {"corvanta.db.restoring.Ab12Cd", "corvanta.db.restoring.Ab12Cd-wal",
                             "corvanta.db.restoring.Zz99Yy-shm", "corvanta-before-erase-2026-03-14_09-05-07.db.partial"}) {
        testing::write_text(folder / name, "half a copy");
    }
    // A finished safety copy has no .partial ending. It may be the user's way back to older data,
    // so the clean-up must not match it.
    testing::write_text(folder / "corvanta-before-restore-2026-03-14_09-05-07.db", "kept");

    FakeApp app;
    app.use_app_dir(folder);
    setup_app(app);
    EXPECT_TRUE(testing::files_starting_with(folder, "corvanta.db.restoring").empty());
    EXPECT_FALSE(fs::exists(folder / "corvanta-before-erase-2026-03-14_09-05-07.db.partial"));
    EXPECT_TRUE(fs::exists(folder / "corvanta-before-restore-2026-03-14_09-05-07.db"));
    // The live file shares the prefix corvanta.db with the leftovers, so a pattern that is too
    // wide would delete it and the patient with it.
    EXPECT_EQ(testing::query_one(folder / kDataFileName, "SELECT first_name FROM patients"), "Kept");
}

}  // namespace
}  // namespace corvanta::commands
