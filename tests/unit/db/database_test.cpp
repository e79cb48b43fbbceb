/*
 * Opens real database files in temporary folders and checks what open_database makes of them: a
 * new file gets the whole schema, an older one gets the migrations it lacks, and a foreign or
 * broken one gives an AppError. The old files are built from SQL fixtures by make_raw_database,
 * which leaves the version to the script. The later tests cover the layers that the stores rest
 * on: constraints, Transaction, Statement, the mutex in Db and the texts of AppError.
 */
#include "db/database.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <thread>

#include <sqlite3.h>

#include "db/error.h"
#include "store_fixture.h"

namespace corvanta::db {
namespace {

namespace fs = std::filesystem;
using testing::make_raw_database;
using testing::read_text_file;
using testing::scalar;
using testing::TempDir;

std::string fixture(const char* name) { return read_text_file(testing::fixtures_dir() / "db" / name); }

// Every column of `table` as "name type notnull default pk" lines, in column order.
std::string columns_of(Connection& c, const std::string& table) {
    Statement s(c, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1) ORDER BY cid");
    s.bind(1, table);
    std::string out;
    while (s.step())
        out += s.text("name") + " " + s.text("type") + " " + std::to_string(s.integer("notnull")) + " " +
               s.optional_text("dflt_value").value_or("-") + " " + std::to_string(s.integer("pk")) + "\n";
    return out;
}

// One line per index, with its columns joined in a single field. The condition on m.sql leaves out
// the indexes SQLite makes by itself for primary keys and UNIQUE constraints, whose sql is NULL,
// so the list holds just those made by CREATE INDEX.
std::string indexes_of(Connection& c) {
    Statement s(c,
                "SELECT m.name, m.tbl_name, il.\"unique\", il.partial, group_concat(ii.name, ',') AS cols "
                "FROM sqlite_master m JOIN pragma_index_list(m.tbl_name) il ON il.name = m.name "
                "JOIN pragma_index_info(m.name) ii WHERE m.type = 'index' AND m.sql IS NOT NULL "
                "GROUP BY m.name ORDER BY m.name");
    std::string out;
    while (s.step())
        out += s.text("name") + " " + s.text("tbl_name") + "(" + s.text("cols") + ") unique=" +
               std::to_string(s.integer("unique")) + " partial=" + std::to_string(s.integer("partial")) + "\n";
    return out;
}

// One line per foreign key, as "column->table.column action". Sorting by the column name keeps the
// result independent of the order in which SQLite numbers the keys.
std::string foreign_keys_of(Connection& c, const std::string& table) {
    Statement s(c, "SELECT \"from\", \"table\", \"to\", on_delete FROM pragma_foreign_key_list(?1) ORDER BY \"from\"");
    s.bind(1, table);
    std::string out;
    while (s.step())
        out += s.text("from") + "->" + s.text("table") + "." + s.text("to") + " " + s.text("on_delete") + "\n";
    return out;
}

TEST(OpenDatabase, CreatesFolderAndFileAndBuildsTheWholeSchema) {
    TempDir dir;
    // Neither a nor b exists yet, so both levels have to be created before SQLite can make the
    // file.
    const fs::path path = dir.path() / "a" / "b" / "corvanta.db";
    Connection c = open_database(path);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(scalar(c, "PRAGMA user_version"), "4");
    EXPECT_EQ(scalar(c, "PRAGMA journal_mode"), "wal");
    // Unlike the WAL mode, which is stored in the file, this setting belongs to the connection and
    // is normally off by default. Each open has to switch it on, or the references checked below
    // would not be enforced.
    EXPECT_EQ(scalar(c, "PRAGMA foreign_keys"), "1");

    EXPECT_EQ(columns_of(c, "patients"),
              "id TEXT 0 - 1\nexternal_id TEXT 0 - 0\nfirst_name TEXT 1 - 0\nlast_name TEXT 1 - 0\n"
              "dob TEXT 0 - 0\nnotes TEXT 1 '' 0\narchived INTEGER 1 0 0\n"
              "created_at TEXT 1 datetime('now') 0\nupdated_at TEXT 1 datetime('now') 0\n");
    EXPECT_EQ(columns_of(c, "protocols"),
              "id TEXT 0 - 1\nname TEXT 1 - 0\ntest_type TEXT 1 - 0\nparams_json TEXT 1 - 0\n"
              "is_builtin INTEGER 1 0 0\narchived INTEGER 1 0 0\ncreated_at TEXT 1 datetime('now') 0\n");
    EXPECT_EQ(columns_of(c, "sessions"),
              "id TEXT 0 - 1\npatient_id TEXT 1 - 0\nprotocol_id TEXT 0 - 0\nprotocol_snapshot_json TEXT 1 - 0\n"
              "test_type TEXT 1 - 0\nsession_label TEXT 1 'pre' 0\nrng_seed INTEGER 1 - 0\n"
              "started_at TEXT 1 - 0\ncompleted_at TEXT 0 - 0\nstatus TEXT 1 'in_progress' 0\n"
              "calibration_json TEXT 1 - 0\nenvironment_json TEXT 0 - 0\nsummary_json TEXT 0 - 0\n"
              "readiness_json TEXT 0 - 0\n");
    EXPECT_EQ(columns_of(c, "trials"),
              "id INTEGER 0 - 1\nsession_id TEXT 1 - 0\ntrial_index INTEGER 1 - 0\nis_catch INTEGER 1 0 0\n"
              "stim_json TEXT 1 - 0\nonset_ts_ms REAL 0 - 0\nresponse_key TEXT 0 - 0\nrt_ms REAL 0 - 0\n"
              "outcome TEXT 1 - 0\nframe_drops INTEGER 1 0 0\nextra_json TEXT 0 - 0\n");
    EXPECT_EQ(columns_of(c, "settings"), "key TEXT 0 - 1\nvalue_json TEXT 1 - 0\n");
    // The trials table has two indexes on the same columns; the unique one is what refuses a
    // repeated trial index within a session.
    EXPECT_EQ(indexes_of(c),
              "idx_protocols_builtin_name protocols(name) unique=1 partial=1\n"
              "idx_sessions_patient sessions(patient_id,started_at) unique=0 partial=0\n"
              "idx_trials_session trials(session_id,trial_index) unique=0 partial=0\n"
              "idx_trials_session_unique trials(session_id,trial_index) unique=1 partial=0\n");
    EXPECT_EQ(foreign_keys_of(c, "sessions"),
              "patient_id->patients.id NO ACTION\nprotocol_id->protocols.id NO ACTION\n");
    EXPECT_EQ(foreign_keys_of(c, "trials"), "session_id->sessions.id CASCADE\n");
    // SQLite creates sqlite_sequence when a table uses AUTOINCREMENT, which columns_of cannot
    // show.
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'"), "1");
    // The partial flag above says that the index has a WHERE clause but not which one, so the
    // condition is looked up in the stored SQL.
    EXPECT_NE(scalar(c, "SELECT sql FROM sqlite_master WHERE name = 'idx_protocols_builtin_name'")
                  .find("WHERE is_builtin = 1"),
              std::string::npos);
}

TEST(OpenDatabase, CheckListsRefuseValuesOutsideThem) {
    TempDir dir;
    Connection c = open_database(dir.path() / "corvanta.db");
    // The session below refers to this patient, so its refusal comes from the status and not from
    // a missing parent row.
    c.execute("INSERT INTO patients (id, first_name, last_name) VALUES ('p', 'A', 'B')");
    // Pairs of a statement that must fail and the column that the error text must name, so a
    // failure of some other check does not pass for the expected one.
    const std::pair<const char*, const char*> refused[] = {
        {"INSERT INTO protocols (id, name, test_type, params_json) VALUES ('x', 'n', 'timed', '{}')", "test_type"},
        {"INSERT INTO sessions (id, patient_id, protocol_snapshot_json, test_type, rng_seed, started_at, "
         "calibration_json, status) VALUES ('s', 'p', '{}', 'any', 1, 't', '{}', 'paused')",
         "status"},
    };
    for (const auto& [sql, column] : refused) {
        try {
            c.execute(sql);
            // A failed expectation throws nothing, so the loop goes on to the next statement.
            ADD_FAILURE() << sql;
        } catch (const AppError& e) {
            EXPECT_EQ(e.text().rfind("database error: CHECK constraint failed", 0), 0u) << e.text();
            EXPECT_NE(e.text().find(column), std::string::npos) << e.text();
        }
    }
    // The sessions table has no check list on test_type.
    EXPECT_NO_THROW(c.execute("INSERT INTO sessions (id, patient_id, protocol_snapshot_json, test_type, rng_seed, "
                              "started_at, calibration_json) VALUES ('s', 'p', '{}', 'anything', 1, 't', '{}')"));
    // Session 's' exists since the statement above, so the foreign key is met and the outcome
    // 'timeout' is what gets refused.
    EXPECT_THROW(c.execute("INSERT INTO trials (session_id, trial_index, stim_json, outcome) VALUES ('s', 0, '{}', "
                           "'timeout')"),
                 AppError);
}

TEST(OpenDatabase, VersionFourAndBeyondOrNegativeRunNoMigration) {
    // 4 is the current version, 5 stands for a file from a newer program, and -1 is below the
    // first version but must not be taken for an empty file at 0.
    for (const char* version : {"4", "5", "-1"}) {
        TempDir dir;
        const fs::path path = dir.path() / "corvanta.db";
        make_raw_database(path, std::string("CREATE TABLE other (x); PRAGMA user_version = ") + version + ";");
        Connection c = open_database(path);
        EXPECT_EQ(scalar(c, "PRAGMA user_version"), version);
        // Any migration that ran from the start would have added tables or indexes beside this
        // one.
        EXPECT_EQ(scalar(c, "SELECT group_concat(name) FROM sqlite_master"), "other") << version;
    }
}

TEST(OpenDatabase, VersionTwoRunsOnlyThreeAndFour) {
    TempDir dir;
    const fs::path path = dir.path() / "corvanta.db";
    // The fixtures are joined into one script: the schema comes first because the rows need its
    // tables.
    make_raw_database(path, fixture("schema_v2.sql") + fixture("v2_duplicate_trials.sql"));
    Connection c = open_database(path);  // migration 2 again would fail on the existing column
    EXPECT_EQ(scalar(c, "PRAGMA user_version"), "4");
    // The unique index on session and trial index cannot be built while duplicates exist, so they
    // are removed first: row 3 stays for index 0 and row 8 for index 1. The inner ORDER BY fixes
    // the order in which group_concat meets the rows.
    EXPECT_EQ(scalar(c, "SELECT group_concat(id || ':' || trial_index, ' ') FROM (SELECT * FROM trials ORDER BY id)"),
              "3:0 8:1");
    // Index 1 is already taken by row 8, so the new unique index refuses it.
    EXPECT_THROW(c.execute("INSERT INTO trials (session_id, trial_index, stim_json, outcome) VALUES ('s1', 1, '{}', "
                           "'hit')"),
                 AppError);
}

TEST(OpenDatabase, VersionThreeKeepsTheFirstBuiltinOfEachNameAndUserProtocols) {
    TempDir dir;
    const fs::path path = dir.path() / "corvanta.db";
    make_raw_database(path, fixture("schema_v2.sql") + fixture("v3_duplicate_builtins.sql"));
    Connection c = open_database(path);
    EXPECT_EQ(scalar(c, "PRAGMA user_version"), "4");
    // Ordering by rowid gives the order of insertion. The id zz-keep comes first here although it
    // would sort last as text, so the survivor is not picked by the smallest id.
    EXPECT_EQ(scalar(c, "SELECT group_concat(id, ' ') FROM (SELECT id FROM protocols ORDER BY rowid)"),
              "zz-keep user solo");
    // The unique index covers rows with is_builtin = 1. A second built-in 'Central' is refused,
    // while the next insert leaves is_builtin at its default 0 and may use the same name. It can
    // also reuse the id 'n', since the refused row was never stored.
    EXPECT_THROW(c.execute("INSERT INTO protocols (id, name, test_type, params_json, is_builtin) VALUES ('n', "
                           "'Central', 'central_rt', '{}', 1)"),
                 AppError);
    EXPECT_NO_THROW(c.execute("INSERT INTO protocols (id, name, test_type, params_json) VALUES ('n', 'Central', "
                              "'central_rt', '{}')"));
}

TEST(OpenDatabase, SessionsOnADuplicateBuiltinMoveToTheRowThatStays) {
    TempDir dir;
    const fs::path path = dir.path() / "corvanta.db";
    make_raw_database(path, fixture("schema_v2.sql") + fixture("v3_duplicate_builtins.sql"));
    {
        // The block closes this connection before the file is opened a second time.
        Connection c = open_database(path);
        // The sessions on a removed duplicate now point to zz-keep; the one on a user protocol and
        // the one without a protocol are unchanged. The ifnull is needed because joining text with
        // NULL gives NULL, which group_concat skips, and the last session would vanish from the
        // result.
        EXPECT_EQ(scalar(c, "SELECT group_concat(id || '=' || ifnull(protocol_id, 'null'), ' ') FROM "
                            "(SELECT * FROM sessions ORDER BY started_at)"),
                  "on-dup=zz-keep on-dup-2=zz-keep on-user=user on-none=null");
        // Deleting a session deletes its trials by cascade, so this count shows that the sessions
        // were updated in place and not removed.
        EXPECT_EQ(scalar(c, "SELECT count(*) FROM trials"), "1");
        EXPECT_EQ(scalar(c, "SELECT count(*) FROM pragma_foreign_key_check"), "0");
    }
    Connection again = open_database(path);
    EXPECT_EQ(scalar(again, "PRAGMA user_version"), "4");
}

TEST(OpenDatabase, FailedMigrationLeavesEarlierOnesCommittedAndIsRetriedNextTime) {
    TempDir dir;
    const fs::path path = dir.path() / "corvanta.db";
    // Version 1 (no readiness column yet) with duplicate built-ins and a trigger that makes the
    // clean-up of migration 4 fail.
    std::string v1 = fixture("schema_v2.sql");
    // 52 is the length of the statement searched for, so exactly that statement is cut out. If the
    // fixture no longer held it, find would return npos and replace would throw.
    v1.replace(v1.find("ALTER TABLE sessions ADD COLUMN readiness_json TEXT;"), 52, "");
    // The version is set at the end of the script, so it overrides a version set earlier in the
    // fixture. Both protocols are built-in and share the name 'X', which forces migration 4 to
    // delete one and so to hit the trigger.
    v1 += R"(
        INSERT INTO protocols (id, name, test_type, params_json, is_builtin) VALUES ('a', 'X', 'central_rt', '{}', 1);
        INSERT INTO protocols (id, name, test_type, params_json, is_builtin) VALUES ('b', 'X', 'central_rt', '{}', 1);
        CREATE TRIGGER keep_protocols BEFORE DELETE ON protocols BEGIN SELECT RAISE(ABORT, 'kept'); END;
        PRAGMA user_version = 1;)";
    make_raw_database(path, v1);
    EXPECT_APP_ERROR(open_database(path), ErrorKind::Database, "database error: kept");
    {
        // Opened through sqlite3 directly, because open_database would run migration 4 again
        // before the state it left could be seen.
        Connection raw = [&] {
            sqlite3* h = nullptr;
            sqlite3_open(path.c_str(), &h);
            return Connection(h);
        }();
        // Migrations 2 and 3 were committed one by one, so the file stands at 3 with the new
        // column, while both protocols are still there because migration 4 was rolled back as a
        // whole.
        EXPECT_EQ(scalar(raw, "PRAGMA user_version"), "3");
        EXPECT_EQ(scalar(raw, "SELECT count(*) FROM pragma_table_info('sessions') WHERE name = 'readiness_json'"), "1");
        EXPECT_EQ(scalar(raw, "SELECT count(*) FROM protocols"), "2");
        // With the cause gone, the next open starts at migration 4 and succeeds; running 2 again
        // would fail on the column that now exists.
        raw.execute("DROP TRIGGER keep_protocols");
    }
    Connection c = open_database(path);
    EXPECT_EQ(scalar(c, "PRAGMA user_version"), "4");
    // 'a' was inserted before 'b', so it is the one that stays.
    EXPECT_EQ(scalar(c, "SELECT group_concat(id) FROM protocols"), "a");
}

TEST(OpenDatabase, ForeignPatientsTableAtVersionZeroFailsAndLeavesNothing) {
    TempDir dir;
    const fs::path path = dir.path() / "corvanta.db";
    // The script sets no version, so the file is at 0 like a new one and the first migration runs
    // into the existing table.
    make_raw_database(path, "CREATE TABLE patients (name TEXT);");
    EXPECT_APP_ERROR(open_database(path), ErrorKind::Database, "database error: table patients already exists");
    sqlite3* h = nullptr;
    sqlite3_open(path.c_str(), &h);
    Connection raw(h);
    // A table or index made before the failure would show up in this list; the rollback has to
    // take back whatever the migration had done.
    EXPECT_EQ(scalar(raw, "SELECT group_concat(name) FROM sqlite_master"), "patients");
    EXPECT_EQ(scalar(raw, "PRAGMA user_version"), "0");
}

TEST(OpenDatabase, TextFileIsNotADatabaseAndStaysUnchanged) {
    TempDir dir;
    const fs::path path = dir.path() / "notes.db";
    const std::string content = "These are my notes, not a database. They are long enough to fill a header.\n"
                                "Second line of text that keeps going for a while longer than a page.\n";
    // The temporary stream is closed at the end of the statement, so the whole text is on disk
    // before the open.
    std::ofstream(path) << content;
    EXPECT_APP_ERROR(open_database(path), ErrorKind::Database, "database error: file is not a database");
    // The open fails before anything is written, so a user who picks the wrong file does not lose
    // it.
    EXPECT_EQ(read_text_file(path), content);
}

TEST(OpenDatabase, ParentThatCannotBeCreatedIsAnIoError) {
    TempDir dir;
    // A regular file stands where a folder is needed, so creating "sub" below it fails before
    // SQLite is asked to open anything. That is why the kind is Io and not Database.
    std::ofstream(dir.path() / "plain-file") << "x";
    try {
        open_database(dir.path() / "plain-file" / "sub" / "corvanta.db");
        ADD_FAILURE() << "opened";
    } catch (const AppError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Io);
        // The rest of the text comes from the operating system and can differ, so just the prefix
        // is checked.
        EXPECT_EQ(e.text().rfind("io error: ", 0), 0u) << e.text();
    }
}

TEST(Schema, SessionDeleteCascadesAndReferencedRowsCannotBeDeleted) {
    TempDir dir;
    Connection c = open_database(dir.path() / "corvanta.db");
    // One session that refers to a patient and a protocol and has two trials, so both directions
    // of the references can be tried.
    c.execute(R"(
        INSERT INTO patients (id, first_name, last_name) VALUES ('p', 'A', 'B');
        INSERT INTO protocols (id, name, test_type, params_json) VALUES ('r', 'n', 'central_rt', '{}');
        INSERT INTO sessions (id, patient_id, protocol_id, protocol_snapshot_json, test_type, rng_seed, started_at,
                              calibration_json) VALUES ('s', 'p', 'r', '{}', 'central_rt', 1, 't', '{}');
        INSERT INTO trials (session_id, trial_index, stim_json, outcome) VALUES ('s', 0, '{}', 'hit'), ('s', 1, '{}', 'miss');
    )");
    // The session's references have no delete action, so a patient or protocol in use cannot be
    // deleted. The trials' reference cascades, so deleting the session takes both trials along and
    // leaves the patient.
    EXPECT_APP_ERROR(c.execute("DELETE FROM patients"), ErrorKind::Database,
                     "database error: FOREIGN KEY constraint failed");
    EXPECT_APP_ERROR(c.execute("DELETE FROM protocols"), ErrorKind::Database,
                     "database error: FOREIGN KEY constraint failed");
    c.execute("DELETE FROM sessions");
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM trials"), "0");
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM patients"), "1");
}

TEST(Transaction, RollsBackUnlessCommitted) {
    TempDir dir;
    Connection c = open_database(dir.path() / "corvanta.db");
    {
        // Leaving the block without commit makes the destructor roll back, which also covers
        // leaving by an exception.
        Transaction t(c);
        c.execute("INSERT INTO settings VALUES ('a', '1')");
    }
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM settings"), "0");
    {
        Transaction t(c);
        // The same key as before: it is the primary key, so this insert would fail if the first
        // one had been kept.
        c.execute("INSERT INTO settings VALUES ('a', '1')");
        t.commit();
    }
    EXPECT_EQ(scalar(c, "SELECT count(*) FROM settings"), "1");
}

TEST(Statement, ReadsByNameAndRefusesOtherStorageClasses) {
    TempDir dir;
    Connection c = open_database(dir.path() / "corvanta.db");
    // One column for each storage class. The last one is the byte ff relabelled as text, which
    // SQLite stores without checking that it is valid UTF-8.
    Statement s(c, "SELECT 'text' AS t, 5 AS i, 2.5 AS r, NULL AS n, x'ff' AS b, CAST(x'ff' AS TEXT) AS bad");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text("t"), "text");
    EXPECT_EQ(s.integer("i"), 5);
    // Any integer other than 0 would be expected to count as true in SQL; here 5 does.
    EXPECT_TRUE(s.flag("i"));
    // An integer is accepted where a real is asked for and gives 5.0. The reverse is refused
    // below: integer() on 2.5 throws instead of cutting it to 2.
    EXPECT_EQ(s.optional_real("i"), 5.0);
    EXPECT_EQ(s.optional_real("r"), 2.5);
    EXPECT_EQ(s.optional_text("n"), std::nullopt);
    EXPECT_APP_ERROR(s.text("i"), ErrorKind::Database, "database error: Invalid column type Integer at index: 1, name: i");
    EXPECT_APP_ERROR(s.integer("r"), ErrorKind::Database, "database error: Invalid column type Real at index: 2, name: r");
    // Here NULL is an error, while optional_text above gives nullopt for the same column. The
    // optional readers allow for a missing value, not for a wrong type, so the blob below is still
    // refused.
    EXPECT_APP_ERROR(s.text("n"), ErrorKind::Database, "database error: Invalid column type Null at index: 3, name: n");
    EXPECT_APP_ERROR(s.optional_real("b"), ErrorKind::Database,
                     "database error: Invalid column type Blob at index: 4, name: b");
    EXPECT_THROW(s.text("bad"), AppError);  // not UTF-8
    EXPECT_APP_ERROR(s.text("missing"), ErrorKind::Database, "database error: Invalid column name: missing");
}

TEST(Db, OneConnectionBehindOneMutexUsedAgainAfterAHolderThrew) {
    TempDir dir;
    Db db(open_database(dir.path() / "corvanta.db"));
    EXPECT_FALSE(db.poisoned());
    try {
        // The guard is destroyed while the exception unwinds, which is how the Db learns that its
        // holder failed. The insert ran outside a transaction, so it was already committed and its
        // row stays.
        auto guard = db.lock();
        guard->execute("INSERT INTO settings VALUES ('k', '1')");
        throw std::runtime_error("holder failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(db.poisoned());
    {
        // A poisoned Db can still be locked, so one failed command does not block the later ones.
        // The block releases the guard before the threads start, since they need the same mutex.
        auto guard = db.lock();
        EXPECT_EQ(scalar(guard.connection(), "SELECT value_json FROM settings"), "1");
    }

    // Holders on several threads never interleave: each read-modify-write is kept whole.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&db] {
            for (int i = 0; i < 50; ++i) {
                // The guard is held from the read to the write. If it were taken for each
                // statement separately, two threads could read the same value and one of the
                // additions would be lost.
                auto guard = db.lock();
                const std::string v = scalar(*guard, "SELECT value_json FROM settings WHERE key = 'k'");
                Statement s(*guard, "UPDATE settings SET value_json = ?1 WHERE key = 'k'");
                s.bind(1, std::to_string(std::stoi(v) + 1));
                s.run();
            }
        });
    for (auto& th : threads) th.join();
    // The value started at 1 and 4 threads add 1 fifty times each: 1 + 4 * 50 = 201. A lower
    // number would mean a lost update.
    EXPECT_EQ(scalar(*db.lock(), "SELECT value_json FROM settings"), "201");
}

TEST(Db, ReplaceClosesTheOldConnection) {
    TempDir dir;
    Db db(open_database(dir.path() / "one.db"));
    {
        auto guard = db.lock();
        guard->execute("INSERT INTO settings VALUES ('where', 'one')");
        // The new connection takes the old one's place under the same guard, so no other holder
        // can come between. The count of 0 shows that the guard now reads two.db, where the row
        // was never written.
        guard.replace(open_database(dir.path() / "two.db"));
        EXPECT_EQ(scalar(*guard, "SELECT count(*) FROM settings"), "0");
    }
    EXPECT_FALSE(fs::exists(dir.path() / "one.db-wal"));  // closed: the log was checkpointed away
}

TEST(AppError, TextsAndJsonString) {
    struct Case {
        AppError error;
        const char* text;
    };
    // The first three kinds put a prefix before the detail; not_found and invalid_input pass the
    // text through as it is.
    const Case cases[] = {
        {AppError::database("no such table: x"), "database error: no such table: x"},
        {AppError::serialization("bad"), "serialization error: bad"},
        {AppError::io("Permission denied"), "io error: Permission denied"},
        {AppError::not_found("patient 42"), "patient 42"},
        {AppError::invalid_input("patient needs a name"), "patient needs a name"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.text(), c.text);
        EXPECT_STREQ(c.error.what(), c.text);
        // None of these texts has a character that JSON must escape, so adding quotes is enough;
        // the case after the loop covers a quote and a line end.
        EXPECT_EQ(c.error.json(), "\"" + std::string(c.text) + "\"");
    }
    EXPECT_EQ(AppError::not_found("session \"x\"\n").json(), R"("session \"x\"\n")");
}

}  // namespace
}  // namespace corvanta::db
