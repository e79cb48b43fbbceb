/*
 * Checks the helpers behind backup, restore and erase on real SQLite files in a temporary folder.
 * The erase test makes a late delete fail and looks for the earlier rows, then erases for real.
 * The other test follows one copy from vacuum_into through the source check to its removal
 * together with its side files.
 */
#include "db/backup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "store_fixture.h"

namespace corvanta::db {
namespace {

namespace fs = std::filesystem;

class Backup : public testing::StoreTest {};

TEST_F(Backup, EraseIsAllOrNothing) {
    add_session(add_patient());
    // The trigger below fires per deleted row, so without a row in settings it would never fail
    // the erase.
    conn().execute("INSERT INTO settings (key, value_json) VALUES ('theme', '\"dark\"')");
    // The last of the deletes fails: the ones before it must come back.
    conn().execute("CREATE TRIGGER keep BEFORE DELETE ON settings BEGIN SELECT RAISE(ABORT, 'kept'); END");
    EXPECT_APP_ERROR(erase_all_rows(conn()), ErrorKind::Database, "database error: kept");
    EXPECT_EQ(scalar("SELECT count(*) FROM sessions"), "1");
    EXPECT_EQ(scalar("SELECT count(*) FROM patients"), "1");

    conn().execute("DROP TRIGGER keep");
    erase_all_rows(conn());
    for (const char* table : {"trials", "sessions", "protocols", "patients", "settings"})
        EXPECT_EQ(scalar(std::string("SELECT count(*) FROM ") + table), "0") << table;
    // The schema version survives the erase; at 0 the next open would run the migrations on tables
    // that already exist.
    EXPECT_EQ(scalar("PRAGMA user_version"), "4");
}

TEST_F(Backup, CheckingASourceAndRemovingDataFiles) {
    const fs::path copy = dir_.path() / "copy.db";
    vacuum_into(conn(), copy);
    const fs::path notes = dir_.path() / "notes.txt";
    std::ofstream(notes) << "not a database, only words, enough of them to fill what a header would";
    testing::make_raw_database(dir_.path() / "foreign.db", "CREATE TABLE invoices(id INTEGER)");
    EXPECT_EQ(check_backup_copy(copy), BackupSource::Usable);
    EXPECT_EQ(check_backup_copy(notes), BackupSource::NotABackup);
    // A sound database, but without a patients table.
    EXPECT_EQ(check_backup_copy(dir_.path() / "foreign.db"), BackupSource::NotABackup);
    EXPECT_EQ(check_backup_copy(dir_.path() / "missing.db"), BackupSource::Unreadable);

    const auto names = data_file_set(copy);
    EXPECT_EQ(names[1], fs::path(copy.string() + "-wal"));
    EXPECT_EQ(names[2], fs::path(copy.string() + "-shm"));
    for (const fs::path& name : {names[1], names[2]}) std::ofstream(name) << "x";
    remove_db_files(copy);
    for (const fs::path& name : names) EXPECT_FALSE(fs::exists(name)) << name;
    remove_db_files(copy);  // nothing left to remove: no error
}

}  // namespace
}  // namespace corvanta::db
