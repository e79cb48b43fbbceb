// Backup, erase and restore, through the dispatcher.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "command_calls.h"
#include "commands/data_location.h"
#include "commands/files.h"
#include "commands/maintenance.h"
#include "json/reader.h"
#include "json/writer.h"

namespace corvanta::commands {
namespace {

namespace fs = std::filesystem;
using testing::add_patient;
using testing::call;
using testing::call_ok;
using testing::dump_rows;
using testing::exec_sql;
using testing::expect_error_prefix;
using testing::files_starting_with;
using testing::fill_some_data;
using testing::OpenedApp;
using testing::query_one;
using testing::quoted;
using testing::write_text;

TEST(Backup, ReplacesEarlierBackupAndStaleTemporary) {
    OpenedApp app;
    add_patient(app, "First");
    // The temporary's name comes from replacing the extension, so clinic.sqlite is written through
    // clinic.db.partial. That is the name the stale file below has to carry to be in the way.
    const fs::path dest = app.scratch() / "clinic.sqlite";
    EXPECT_EQ(call_ok(app, "backup_database", R"({"dest":)" + quoted(dest) + "}"), "null");
    EXPECT_EQ(query_one(dest, "SELECT count(*) FROM patients"), "1");

    add_patient(app, "Second");
    // An interrupted earlier backup left its temporary behind; SQLite would refuse to write over it.
    write_text(app.scratch() / "clinic.db.partial", "half a database");
    EXPECT_EQ(call_ok(app, "backup_database", R"({"dest":)" + quoted(dest) + "}"), "null");
    EXPECT_EQ(query_one(dest, "SELECT count(*) FROM patients"), "2");
    // The count shows that the new rows arrived; the integrity check shows that the replaced file
    // is a whole database, with nothing of the stale text in it.
    EXPECT_EQ(query_one(dest, "PRAGMA integrity_check"), "ok");
    EXPECT_FALSE(fs::exists(app.scratch() / "clinic.db.partial"));
}

TEST(Backup, NameWithoutExtension) {
    OpenedApp app;
    fill_some_data(app);
    // With no extension to replace, db.partial is added to the name: backup-today goes through
    // backup-today.db.partial, which must be gone once the backup is in place.
    const fs::path dest = app.scratch() / "backup-today";
    EXPECT_EQ(call_ok(app, "backup_database", R"({"dest":)" + quoted(dest) + "}"), "null");
    EXPECT_EQ(dump_rows(dest), dump_rows(app.data_file()));
    EXPECT_FALSE(fs::exists(app.scratch() / "backup-today.db.partial"));
}

TEST(Backup, Failures) {
    OpenedApp app;
    // The stale temporary cannot be deleted: nothing is written.
    const fs::path blocked = app.scratch() / "blocked.db.partial";
    // The child folder matters: an empty folder could be removed by a plain delete, and the stale
    // name would then block nothing.
    fs::create_directories(blocked / "inside");
    expect_error_prefix(call(app, "backup_database", R"({"dest":)" + quoted(app.scratch() / "blocked.db") + "}"),
                        "io error: ");
    EXPECT_FALSE(fs::exists(app.scratch() / "blocked.db"));
    // A folder that does not exist: the message names the file the user chose, not the temporary.
    const fs::path nowhere = app.scratch() / "no" / "x.db";
    EXPECT_COMMAND_ERROR(call(app, "backup_database", R"({"dest":)" + quoted(nowhere) + "}"),
                         "io error: cannot write " + nowhere.string() + ": No such file or directory");
    // A failing rename leaves the complete temporary.
    DurabilityCalls& calls = durability_calls();
    // A copy, not a second reference: the table is shared by the whole process, and this is what
    // puts the real calls back for the tests that follow.
    const DurabilityCalls saved = calls;
    calls.rename = [](const char*, const char*) {
        errno = EXDEV;
        return -1;
    };
    // The reply is kept and checked later, so that the real rename is back in the table before the
    // first expectation runs.
    const Reply renamed = call(app, "backup_database", R"({"dest":)" + quoted(app.scratch() / "target.db") + "}");
    calls = saved;
    expect_error_prefix(renamed, "io error: ");
    // With the rename refused, the data is still there under the temporary name. The integrity
    // check shows that the file was finished before the rename was tried.
    EXPECT_EQ(query_one(app.scratch() / "target.db.partial", "PRAGMA integrity_check"), "ok");
}

// A target that is there but is no file is refused before anything is written; a pipe must not
// hold the command.
TEST(Backup, RefusesWhatIsNotAFile) {
    OpenedApp app;
    const fs::path folder = app.scratch() / "target.db";
    fs::create_directories(folder / "inside");
    const fs::path pipe = app.scratch() / "pipe.db";
    // Opening a pipe for writing waits until a reader appears, and this one has none. A command
    // that opened the target before checking its kind would hang here and not fail.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The link itself is not a folder but leads to one, so the check has to judge what the name
    // resolves to.
    fs::create_directory_symlink(folder, app.scratch() / "link.db");
    // (No device here: were the refusal lost, a test run with the right to do so would replace it.)
    for (const fs::path& target : {folder, pipe, app.scratch() / "link.db"}) {
        EXPECT_COMMAND_ERROR(call(app, "backup_database", R"({"dest":)" + quoted(target) + "}"),
                             "that is not a file; choose another name for the backup");
    }
    // The dot at the end of the prefix leaves out target.db itself and matches names such as
    // target.db.partial, the temporary this target would get.
    EXPECT_TRUE(files_starting_with(app.scratch(), "target.db.").empty());
    EXPECT_TRUE(files_starting_with(app.scratch(), "pipe.db.").empty());
    // A rename onto the pipe would have put a regular file in its place, so its kind is checked
    // and not just its presence.
    EXPECT_TRUE(fs::is_fifo(pipe));
}

// Renaming over the open data file or its log would corrupt it once the log is replayed.
TEST(Backup, RefusesToReplaceTheDataFileInUse) {
    OpenedApp app;
    fill_some_data(app);
    const std::string rows = dump_rows(app.data_file());
    // The same file reached through the parent folder: the text differs from data_file(), so
    // comparing the two paths as written would let it through.
    const fs::path other_form = app.data_root() / ".." / app.data_root().filename() / "corvanta.db";
    const fs::path wal = app.data_root() / "corvanta.db-wal";
    const fs::path shm = app.data_root() / "corvanta.db-shm";
    const std::string refusal = "the data file in use cannot be replaced; choose another file";
    // Both commands end in a rename over the target, so both need the refusal, and for the two
    // side files as well as for the database.
    for (const fs::path& target : {app.data_file(), other_form, wal, shm}) {
        EXPECT_COMMAND_ERROR(call(app, "backup_database", R"({"dest":)" + quoted(target) + "}"), refusal);
        EXPECT_COMMAND_ERROR(call(app, "save_binary_file", R"({"path":)" + quoted(target) + R"(,"contents":[1]})"),
                             refusal);
    }
    EXPECT_EQ(dump_rows(app.data_file()), rows);
    // A write through the connection that was open all along shows that database and log still fit
    // together. fill_some_data leaves one patient, so the count becomes 2.
    add_patient(app, "After");
    EXPECT_EQ(query_one(app.data_file(), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(query_one(app.data_file(), "SELECT count(*) FROM patients"), "2");
    // The names the two commands would have used: a backup turns corvanta.db into
    // corvanta.db.partial, saving turns it into corvanta.partial. The -wal and -shm targets give
    // the same two names, because db-wal and db-shm count as the whole extension.
    EXPECT_TRUE(files_starting_with(app.data_root(), "corvanta.db.partial").empty());
    EXPECT_TRUE(files_starting_with(app.data_root(), "corvanta.partial").empty());
}

TEST(Erase, WrongPhrasesChangeNothing) {
    OpenedApp app;
    fill_some_data(app);
    const std::string rows = dump_rows(app.data_file());
    const std::string files = testing::list_files(app.data_root());
    // The phrase has to match exactly: other case, a space at either end and an empty phrase are
    // all refused, with no trimming or folding.
    for (const char* phrase : {"erase", "ERASE ", " ERASE", "Erase", ""}) {
        EXPECT_COMMAND_ERROR(call(app, "erase_all_data", R"({"confirmation":)" + json::quote(phrase) + "}"),
                             "confirmation phrase did not match");
    }
    EXPECT_EQ(dump_rows(app.data_file()), rows);
    // An unchanged listing also means that no safety copy was made: the phrase is checked before
    // the copy is written.
    EXPECT_EQ(testing::list_files(app.data_root()), files);
}

TEST(Erase, EmptiesEveryTableAfterASafetyCopy) {
    OpenedApp app;
    fill_some_data(app);
    // Taken before the command, because afterwards the safety copy is the one place where these
    // rows can still be found.
    const std::string rows = dump_rows(app.data_file());
    EXPECT_EQ(call_ok(app, "erase_all_data", R"({"confirmation":"ERASE"})"), "null");

    const auto copies = files_starting_with(app.data_root(), "corvanta-before-erase-");
    // ASSERT and not EXPECT, since the lines below index copies[0] and must not run on an empty
    // list.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(std::regex_match(copies[0].filename().string(),
                                 std::regex(R"(corvanta-before-erase-\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}\.db)")));
    EXPECT_EQ(dump_rows(copies[0]), rows);
    // The headings without rows show that the tables themselves stay. The schema version stays at
    // 4 too, so the erased file is still a current database and not a blank one.
    EXPECT_EQ(dump_rows(app.data_file()), "[patients]\n[protocols]\n[sessions]\n[trials]\n[settings]\n");
    EXPECT_EQ(query_one(app.data_file(), "PRAGMA user_version"), "4");
    EXPECT_EQ(call_ok(app, "get_setting", R"({"key":"calibration"})"), "null");
}

TEST(SafetyCopies, TakenNamesGetACounter) {
    testing::TempDir dir;
    // The time is passed in, which makes the expected names exact and lets the collisions be
    // staged without waiting on the clock.
    const std::string time = "2026-03-14_09-05-07";
    EXPECT_EQ(unused_safety_copy_path(dir.path(), "corvanta-before-erase-", time),
              dir.path() / "corvanta-before-erase-2026-03-14_09-05-07.db");
    // An empty file is enough to take a name. The first copy has no counter, so the second one
    // gets -2.
    write_text(dir.path() / "corvanta-before-erase-2026-03-14_09-05-07.db", "");
    EXPECT_EQ(unused_safety_copy_path(dir.path(), "corvanta-before-erase-", time),
              dir.path() / "corvanta-before-erase-2026-03-14_09-05-07-2.db");
    // A link to nothing: a check that follows links would call this name free, though the name is
    // in use. It has to count as taken, which moves the result on to -3.
    fs::create_symlink(dir.path() / "nowhere", dir.path() / "corvanta-before-erase-2026-03-14_09-05-07-2.db");
    EXPECT_EQ(unused_safety_copy_path(dir.path(), "corvanta-before-erase-", time),
              dir.path() / "corvanta-before-erase-2026-03-14_09-05-07-3.db");
}

// Two erases or two restores within one second both work, each with its own safety copy.
TEST(SafetyCopies, BackToBackCommandsEachKeepOne) {
    OpenedApp app;
    add_patient(app, "First");
    const fs::path backup = app.scratch() / "backup.db";
    call_ok(app, "backup_database", R"({"dest":)" + quoted(backup) + "}");
    // The three erases run first, then the three restores. Their copies share a folder but not a
    // prefix, so each group of three is counted by itself.
    for (const char* prefix : {"corvanta-before-erase-", "corvanta-before-restore-"}) {
        for (int round = 0; round < 3; ++round) {
            add_patient(app, "Round");
            if (std::string(prefix).ends_with("erase-")) {
                EXPECT_EQ(call_ok(app, "erase_all_data", R"({"confirmation":"ERASE"})"), "null");
            } else {
                EXPECT_EQ(call_ok(app, "restore_database", R"({"src":)" + quoted(backup) + "}"), "null");
            }
        }
        const auto copies = files_starting_with(app.data_root(), prefix);
        EXPECT_EQ(copies.size(), 3u) << prefix;
        for (const fs::path& copy : copies) {
            // The counter is optional in the pattern because the rounds may or may not fall within
            // one second. All in one second they end in no counter, -2 and -3; spread over three
            // seconds, none has a counter.
            EXPECT_TRUE(std::regex_match(copy.filename().string(),
                                         std::regex(std::string(prefix) +
                                                    R"(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2}(-[23])?\.db)")))
                << copy;
        }
    }
}

TEST(Restore, RefusesWhatIsNotABackup) {
    OpenedApp app;
    fill_some_data(app);
    const std::string rows = dump_rows(app.data_file());
    const fs::path text_file = app.scratch() / "notes.txt";
    write_text(text_file, "Dear colleague, please find the results attached. This is plainly not a database.");
    const fs::path foreign = app.scratch() / "foreign.db";
    // A sound SQLite database with someone else's tables: being able to open the file is not
    // enough, its content has to be recognised too.
    exec_sql(foreign, "CREATE TABLE invoices(id INTEGER PRIMARY KEY, total REAL); INSERT INTO invoices VALUES (1, 9.5);");

    EXPECT_COMMAND_ERROR(call(app, "restore_database", R"({"src":)" + quoted(text_file) + "}"),
                         "that file is not a Corvanta backup");
    EXPECT_COMMAND_ERROR(call(app, "restore_database", R"({"src":)" + quoted(foreign) + "}"),
                         "that file is not a Corvanta backup");
    // A missing file gets a different message from a file of the wrong kind, and asking for it
    // must not create a database under that name and go on.
    EXPECT_COMMAND_ERROR(call(app, "restore_database", R"({"src":)" + quoted(app.scratch() / "missing.db") + "}"),
                         "that file is not a readable database");
    EXPECT_EQ(dump_rows(app.data_file()), rows);
    // No safety copy is left after the three refusals, so the source is judged before the restore
    // writes its copy into the data folder.
    EXPECT_TRUE(files_starting_with(app.data_root(), "corvanta-before-restore-").empty());
}

TEST(Restore, ReplacesLiveDataAndKeepsSafetyCopy) {
    OpenedApp app;
    add_patient(app, "InBackup");
    const fs::path backup = app.scratch() / "backup.db";
    call_ok(app, "backup_database", R"({"dest":)" + quoted(backup) + "}");
    add_patient(app, "AfterBackup");
    // Read after the second patient was added, so it holds both. The safety copy has to match this
    // state, while the live file goes back to the one patient of the backup.
    const std::string live_rows = dump_rows(app.data_file());

    EXPECT_EQ(call_ok(app, "restore_database", R"({"src":)" + quoted(backup) + "}"), "null");
    EXPECT_EQ(dump_rows(app.data_file()), dump_rows(backup));
    const auto copies = files_starting_with(app.data_root(), "corvanta-before-restore-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(dump_rows(copies[0]), live_rows);
    // The new connection serves the commands.
    const json::Value patients = json::parse(call_ok(app, "list_patients", R"({"includeArchived":true})"));
    ASSERT_EQ(patients.items.size(), 1u);
    EXPECT_EQ(patients.items[0].find("first_name")->text, "InBackup");
}

TEST(Restore, OlderBackupIsMigrated) {
    OpenedApp app;
    fill_some_data(app);
    const fs::path backup = app.scratch() / "old.db";
    call_ok(app, "backup_database", R"({"dest":)" + quoted(backup) + "}");
    // What a first-version program wrote: no readiness column, no unique indexes.
    exec_sql(backup,
             "DROP INDEX idx_trials_session_unique; DROP INDEX idx_protocols_builtin_name;"
             "ALTER TABLE sessions DROP COLUMN readiness_json; PRAGMA user_version = 1;");
    // The live data is emptied first, so the session found at the end can only have come from the
    // old backup.
    call_ok(app, "erase_all_data", R"({"confirmation":"ERASE"})");

    EXPECT_EQ(call_ok(app, "restore_database", R"({"src":)" + quoted(backup) + "}"), "null");
    EXPECT_EQ(query_one(app.data_file(), "PRAGMA user_version"), "4");
    EXPECT_EQ(query_one(app.data_file(), "SELECT count(*) FROM pragma_table_info('sessions') WHERE name='readiness_json'"),
              "1");
    const json::Value sessions = json::parse(call_ok(app, "list_all_sessions"));
    ASSERT_EQ(sessions.items.size(), 1u);
    // The version 1 file had no value for this column, so the migrated session must report null
    // and not a made-up readiness.
    EXPECT_TRUE(sessions.items[0].find("readiness_json")->is_null());
}

// A backup that cannot be brought to the current schema is refused on its private copy: the
// live file is never touched.
TEST(Restore, BackupThatCannotBeMigratedChangesNothing) {
    OpenedApp app;
    fill_some_data(app);
    const std::string rows = dump_rows(app.data_file());
    // A patients table at version 0: migration 1 fails on it.
    const fs::path odd = app.scratch() / "odd.db";
    // A new SQLite file has user_version 0, so the migrations start at the first one and meet a
    // patients table that is already there.
    exec_sql(odd, "CREATE TABLE patients(id TEXT); INSERT INTO patients VALUES ('x');");
    const std::string odd_files = testing::list_files(app.scratch());
    expect_error_prefix(call(app, "restore_database", R"({"src":)" + quoted(odd) + "}"), "database error: ");
    EXPECT_EQ(dump_rows(app.data_file()), rows);
    // The folder of the refused backup must look as before, with no side files added next to it;
    // the line below checks that the private copy is gone from the data folder.
    EXPECT_EQ(testing::list_files(app.scratch()), odd_files);
    EXPECT_EQ(testing::list_files(app.data_root()).find("restoring"), std::string::npos);
    // The refusal must leave the live connection usable: this write goes through it, and the count
    // of 2 is read from the file separately.
    add_patient(app, "StillWorking");
    EXPECT_EQ(query_one(app.data_file(), "SELECT count(*) FROM patients"), "2");
}

// The live file named as the backup, by any of its names, is refused before anything is written.
TEST(Restore, RefusesTheLiveFileItself) {
    OpenedApp app;
    fill_some_data(app);
    const std::string rows = dump_rows(app.data_file());
    // A hard link is a second name for the same file, with nothing in its path to show it.
    // Cleaning up or resolving paths cannot reveal that; the identity of the file has to be
    // compared.
    fs::create_hard_link(app.data_file(), app.scratch() / "same file.db");
    const fs::path other_form = app.data_root() / ".." / app.data_root().filename() / "corvanta.db";
    for (const fs::path& src : {app.data_file(), other_form, app.scratch() / "same file.db"}) {
        EXPECT_COMMAND_ERROR(call(app, "restore_database", R"({"src":)" + quoted(src) + "}"),
                             "that is the data file in use; choose a backup file");
    }
    EXPECT_EQ(dump_rows(app.data_file()), rows);
    EXPECT_TRUE(files_starting_with(app.data_root(), "corvanta-before-restore-").empty());
    EXPECT_TRUE(files_starting_with(app.data_root(), "corvanta.db.restoring.").empty());
}

// A data folder copied while the program ran: its newest rows are only in its -wal.
TEST(Restore, RowsOnlyInTheBackupsLogComeBackAndItsFolderIsOnlyRead) {
    OpenedApp app;
    for (int i = 0; i < 4; ++i) add_patient(app, "InFile");
    const fs::path original = app.scratch() / "original";
    fs::create_directories(original);
    // Made before the log is filled, so the database file itself holds just the four InFile
    // patients.
    call_ok(app, "backup_database", R"({"dest":)" + quoted(original / "corvanta.db") + "}");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((original / "corvanta.db").c_str(), &raw), SQLITE_OK);
    // Automatic checkpoints are switched off so that the 50 new rows stay in the -wal and are not
    // moved into the database file.
    ASSERT_EQ(sqlite3_exec(raw,
                           "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                           "INSERT INTO patients (id, first_name, last_name) "
                           "SELECT printf('w-%02d', i), 'InLog', 'Test' FROM n;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const fs::path copied = app.scratch() / "copied";
    fs::create_directories(copied);
    // Copied while raw is still open: closing the last connection normally moves the log into the
    // database and deletes it, and there would be no -wal left to copy.
    for (const char* name : {"corvanta.db", "corvanta.db-wal"}) fs::copy_file(original / name, copied / name);
    sqlite3_close(raw);
    // The check uses a copy without the log, in another place. Opening the one in copied would
    // read its -wal, count 54 and could change the very files the restore is about to get.
    const fs::path file_alone = app.scratch() / "alone.db";
    fs::copy_file(copied / "corvanta.db", file_alone);
    ASSERT_EQ(query_one(file_alone, "SELECT count(*) FROM patients"), "4");  // the fixture holds what it says

    const std::string listing = testing::list_files(copied);
    EXPECT_EQ(call_ok(app, "restore_database", R"({"src":)" + quoted(copied / "corvanta.db") + "}"), "null");
    // Opening a WAL database in place can create a -shm file or fold in the log, so an unchanged
    // listing shows that the restore worked on copies of its own.
    EXPECT_EQ(testing::list_files(copied), listing);
    // 4 patients from the database file and 50 from its log. A restore that ignored the -wal would
    // succeed and still end with 4.
    EXPECT_EQ(query_one(app.data_file(), "SELECT count(*) FROM patients"), "54");
    EXPECT_EQ(query_one(app.data_file(), "SELECT count(*) FROM patients WHERE first_name = 'InLog'"), "50");
    EXPECT_TRUE(files_starting_with(app.data_root(), "corvanta.db.restoring.").empty());
}

// While another program reads the live file its log cannot be emptied, and deleting it would
// lose committed rows if the restore were cut off: refused.
TEST(Restore, RefusedWhileAnotherProgramReadsTheDataFile) {
    OpenedApp app;
    fill_some_data(app);
    const fs::path backup = app.scratch() / "backup.db";
    call_ok(app, "backup_database", R"({"dest":)" + quoted(backup) + "}");
    // Added after the backup, so this row is in neither the backup nor its log: if the live log
    // were thrown away, nothing could bring it back.
    add_patient(app, "OnlyInTheLog");
    const std::string rows = dump_rows(app.data_file());
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(app.data_file().c_str(), &reader), SQLITE_OK);
    // BEGIN alone takes no lock in SQLite; the SELECT starts the read, and the open transaction
    // then holds its snapshot until COMMIT. Without it, the reader would be idle and would not
    // stop the log from being emptied.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM patients;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_COMMAND_ERROR(call(app, "restore_database", R"({"src":)" + quoted(backup) + "}"),
                         "the data file is in use by another program; close it and try again");
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_EQ(dump_rows(app.data_file()), rows);
    // Neither a safety copy nor a private copy stays behind, so a user who tries again and again
    // does not fill the data folder.
    EXPECT_TRUE(files_starting_with(app.data_root(), "corvanta-before-restore-").empty());
    EXPECT_TRUE(files_starting_with(app.data_root(), "corvanta.db.restoring.").empty());
}

// A log that is there but cannot be read would lose the backup's newest rows: refused.
TEST(Restore, BackupWhoseLogCannotBeReadIsRefused) {
    OpenedApp app;
    fill_some_data(app);
    const std::string rows = dump_rows(app.data_file());
    const fs::path backup = app.scratch() / "backup.db";
    call_ok(app, "backup_database", R"({"dest":)" + quoted(backup) + "}");
    // A folder with the log's name is there but cannot be read as a file, even by a user whom file
    // permissions would not stop.
    fs::create_directories(app.scratch() / "backup.db-wal");
    EXPECT_COMMAND_ERROR(call(app, "restore_database", R"({"src":)" + quoted(backup) + "}"),
                         "the backup's wal file cannot be read, so its latest changes would be lost");
    EXPECT_EQ(dump_rows(app.data_file()), rows);
    EXPECT_TRUE(files_starting_with(app.data_root(), "corvanta-before-restore-").empty());
}

// A NUL byte would cut the path short at the system call, so the command would work on
// another file than the one named; such paths are refused before anything is touched.
TEST(Paths, NulByteTouchesNoOtherFile) {
    OpenedApp app;
    fill_some_data(app);
    const fs::path keep = app.scratch() / "keep";
    write_text(keep, "precious");
    const fs::path folder = app.scratch() / "folder";
    fs::create_directories(folder);
    const std::string rows = dump_rows(app.data_file());
    const std::string files = testing::list_files(app.data_root()) + testing::list_files(app.scratch());
    // The NUL is added as a one-character string, because appending the literal "\0" would add
    // nothing. Cut at the NUL, this path names the existing file keep, which a save would then
    // overwrite.
    const std::string cut = json::quote(keep.string() + std::string(1, '\0') + ".pdf");
    const std::string cut_db = json::quote(keep.string() + std::string(1, '\0'));
    // Cut at the NUL, this is a folder that exists and would be accepted as the new data location.
    const std::string cut_folder = json::quote(folder.string() + std::string(1, '\0') + "x");

    // Each command answers with the error it also gives for an unusable path of its own kind; the
    // two io errors are matched by their beginning alone.
    const struct {
        const char* command;
        std::string args;
        const char* answer;
    } cases[] = {
        {"save_binary_file", R"({"path":)" + cut + R"(,"contents":[1,2]})", "io error: "},
        {"backup_database", R"({"dest":)" + cut_db + "}", "io error: "},
        {"restore_database", R"({"src":)" + cut_db + "}", "that file is not a readable database"},
        {"set_data_location", R"({"destDir":)" + cut_folder + "}", "the chosen location is not a folder"},
    };
    for (const auto& c : cases) expect_error_prefix(call(app, c.command, c.args), c.answer);
    EXPECT_EQ(testing::list_files(app.data_root()) + testing::list_files(app.scratch()), files);
    EXPECT_EQ(dump_rows(app.data_file()), rows);
    // The file is read as well as listed, so that an overwrite is noticed even if the listing came
    // out the same.
    std::ifstream in(keep, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
}

}  // namespace
}  // namespace corvanta::commands
