// Restoring from files that are no backup of this program, or not whole, through the dispatcher:
// texts, empty and random files, cut and damaged copies of a real backup, other programs'
// databases, and paths that name no readable file. Each is refused with the message that says
// why, and the live data stays as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_calls.h"

namespace corvanta::commands {
namespace {

namespace fs = std::filesystem;
using testing::call;
using testing::dump_rows;
using testing::exec_sql;
using testing::files_starting_with;
using testing::fill_some_data;
using testing::OpenedApp;
using testing::quoted;

constexpr const char* kUnreadable = "that file is not a readable database";
constexpr const char* kNotABackup = "that file is not a Corvanta backup";
constexpr const char* kNotAFile = "that is not a file; choose a backup file";
constexpr std::size_t kPage = 4096;

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string random_bytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::string out(count, '\0');
    for (char& c : out) c = static_cast<char>(random() & 0xff);
    return out;
}

struct BadFile {
    std::string name;
    fs::path path;
    const char* message;
};

// Every kind of bad file, made in `folder` from the sound backup `good`.
std::vector<BadFile> bad_files(const fs::path& folder, const fs::path& good) {
    std::vector<BadFile> files;
    int n = 0;
    auto file = [&](std::string name, const std::string& bytes, const char* message) {
        const fs::path path = folder / ("bad-" + std::to_string(n++) + ".db");
        write_bytes(path, bytes);
        files.push_back({std::move(name), path, message});
    };
    auto database = [&](std::string name, const std::string& sql, const char* message) {
        const fs::path path = folder / ("other-" + std::to_string(n++) + ".db");
        exec_sql(path, sql);
        files.push_back({std::move(name), path, message});
    };

    file("a letter", "Dear colleague, the results are attached.\n", kNotABackup);
    file("CSV", "patient,rt_ms\nAda,287\n", kNotABackup);
    file("JSON", R"({"patients":[{"first_name":"Ada"}]})", kNotABackup);
    file("HTML", "<!doctype html><title>patients</title>", kNotABackup);
    file("one line end", "\n", kNotABackup);
    file("a megabyte of text", std::string(1 << 20, 'A'), kNotABackup);
    for (std::size_t size : {1u, 100u, 4096u, 100000u}) {
        file("random bytes, " + std::to_string(size), random_bytes(size, static_cast<unsigned>(size)), kNotABackup);
    }
    file("empty", "", kNotABackup);

    const std::string whole = read_bytes(good);
    const std::string magic("SQLite format 3\0", 16);
    file("the magic and zeros", magic + std::string(84, '\0'), kNotABackup);
    file("the magic and random bytes", magic + random_bytes(kPage - 16, 7), kNotABackup);
    file("a real header and random pages", whole.substr(0, 100) + random_bytes(whole.size() - 100, 8), kNotABackup);
    for (std::size_t cut : {std::size_t{1}, std::size_t{16}, std::size_t{99}, std::size_t{100}, std::size_t{101},
                            std::size_t{512}, kPage - 1, kPage, kPage + 1, 2 * kPage, whole.size() / 2,
                            whole.size() - kPage, whole.size() - kPage - 1}) {
        file("cut at " + std::to_string(cut) + " of " + std::to_string(whole.size()), whole.substr(0, cut),
             kNotABackup);
    }
    // (A file short of only zero bytes at its end reads back whole and is a sound backup.)
    // Whole files whose first page still names the tables: only a check of the structure sees it.
    const std::size_t pages = whole.size() / kPage;
    for (std::size_t page : {std::size_t{1}, std::size_t{2}, pages / 2, pages - 1}) {
        std::string damaged = whole;
        damaged.replace(page * kPage, kPage, random_bytes(kPage, static_cast<unsigned>(page)));
        file("page " + std::to_string(page + 1) + " of " + std::to_string(pages) + " overwritten", damaged,
             kUnreadable);
    }
    std::string zeroed = whole;
    zeroed.replace((pages / 3) * kPage, kPage, std::string(kPage, '\0'));
    file("a page of zeros", zeroed, kUnreadable);

    database("invoices", "CREATE TABLE invoices(id INTEGER PRIMARY KEY, total REAL); INSERT INTO invoices VALUES (1, 9.5);",
             kNotABackup);
    database("a table Patients, capitalised", "CREATE TABLE Patients(id TEXT);", kNotABackup);
    database("a view named patients", "CREATE TABLE people(id TEXT); CREATE VIEW patients AS SELECT * FROM people;",
             kNotABackup);
    database("an index named patients", "CREATE TABLE people(id TEXT); CREATE INDEX patients ON people(id);",
             kNotABackup);
    database("patients_archive", "CREATE TABLE patients_archive(id TEXT);", kNotABackup);
    database("this program's tables without patients",
             "CREATE TABLE sessions(id TEXT); CREATE TABLE trials(id INTEGER); CREATE TABLE settings(key TEXT);"
             "PRAGMA user_version = 4;",
             kNotABackup);
    database("no tables, a schema version", "PRAGMA user_version = 4;", kNotABackup);
    database("large pages, another program", "PRAGMA page_size = 65536; CREATE TABLE notes(t TEXT); VACUUM;",
             kNotABackup);
    database("write-ahead log, another program", "PRAGMA journal_mode = WAL; CREATE TABLE notes(t TEXT);",
             kNotABackup);

    const fs::path folder_path = folder / "a-folder";
    fs::create_directories(folder_path);
    fs::create_symlink(folder / "nowhere.db", folder / "dangling.db");
    fs::create_directory_symlink(folder_path, folder / "folder-link");
    files.push_back({"missing file", folder / "missing.db", kUnreadable});
    files.push_back({"missing folder", folder / "missing" / "backup.db", kUnreadable});
    files.push_back({"a folder", folder_path, kNotAFile});
    files.push_back({"a folder, trailing slash", folder_path.string() + "/", kNotAFile});
    files.push_back({"a link to a folder", folder / "folder-link", kNotAFile});
    // Opened for reading, a pipe without a writer would hold this and every later command.
    const fs::path pipe = folder / "pipe.db";
    if (::mkfifo(pipe.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    files.push_back({"a named pipe", pipe, kNotAFile});
    files.push_back({"a dangling link", folder / "dangling.db", kUnreadable});
    files.push_back({"below a file", good / "inside.db", kUnreadable});
    files.push_back({"a device", "/dev/null", kNotAFile});
    files.push_back({"empty path", "", kUnreadable});
    return files;
}

TEST(RestoreBadFiles, EachIsRefusedWithItsReasonAndTheLiveDataStays) {
    OpenedApp app;
    fill_some_data(app);
    // A sound backup of many pages, so that pages past the first can be cut or damaged.
    const fs::path good = app.scratch() / "good.db";
    testing::call_ok(app, "backup_database", R"({"dest":)" + quoted(good) + "}");
    exec_sql(good,
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
             "INSERT INTO patients (id, first_name, last_name, notes) "
             "SELECT printf('p-%04d', i), 'Given', 'Family', printf('%.600c', 'x') FROM n;");
    const std::string rows = dump_rows(app.data_file());

    const std::vector<BadFile> files = bad_files(app.scratch(), good);
    ASSERT_GE(files.size(), 50u);
    for (const BadFile& bad : files) {
        SCOPED_TRACE(bad.name);
        EXPECT_COMMAND_ERROR(call(app, "restore_database", R"({"src":)" + quoted(bad.path) + "}"), bad.message);
        ASSERT_TRUE(dump_rows(app.data_file()) == rows) << "the live data changed";
    }
    // Refused before the data file was touched: no safety copies, and the sound backup restores.
    EXPECT_TRUE(files_starting_with(app.data_root(), "corvanta-before-restore-").empty());
    EXPECT_EQ(testing::call_ok(app, "restore_database", R"({"src":)" + quoted(good) + "}"), "null");
    EXPECT_EQ(testing::query_one(app.data_file(), "SELECT count(*) FROM patients"), "301");
}

}  // namespace
}  // namespace corvanta::commands
