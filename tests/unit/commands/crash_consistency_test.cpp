// Kills a process at random moments while it completes sessions of 1,000 trials, or while it
// restores backups, and checks that the data file stays sound and holds whole states only.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "command_calls.h"
#include "commands/data_location.h"

namespace {

using corvanta::testing::query_rows;

struct Child {
    pid_t pid;
    int out;  // read end of the child's standard output
};

Child start_child(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        std::string program = CORVANTA_CRASH_CHILD;
        argv.push_back(program.data());
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

std::string read_line(int fd) {
    std::string line;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

int wait_for(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST(CrashConsistency, KilledCompletionsLeaveWholeSessions) {
    corvanta::testing::TempDir dir;
    const std::string app_dir = dir.path().string();
    Child prepare = start_child({"prepare", app_dir});
    const std::string patient_id = read_line(prepare.out);
    close(prepare.out);
    ASSERT_EQ(wait_for(prepare.pid), 0);
    ASSERT_EQ(patient_id.size(), 36u);

    std::mt19937 random(std::random_device{}());
    std::size_t completed = 0;
    std::size_t interrupted = 0;
    // At least kKills kills; more while no completion got through or none was cut off, since a
    // loaded machine may be too slow for the first delays. Rounds beyond kKills wait longer.
    constexpr int kKills = 50;
    constexpr int kMaxKills = 120;
    for (int round = 0; round < kMaxKills; ++round) {
        if (round >= kKills && completed > 0 && interrupted > 0) break;
        std::uniform_int_distribution<int> delay_ms(0, 250 + 20 * std::max(0, round - kKills + 1));
        Child child = start_child({"complete", app_dir, patient_id});
        ASSERT_EQ(read_line(child.out), "ready");
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
        kill(child.pid, SIGKILL);
        const int status = wait_for(child.pid);
        close(child.out);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself, status " << status;

        const std::filesystem::path data_file = dir.path() / "corvanta.db";
        ASSERT_EQ(query_rows(data_file, "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
        const auto sessions = query_rows(data_file, 
            "SELECT s.status, (SELECT count(*) FROM trials t WHERE t.session_id = s.id) FROM sessions s");
        completed = interrupted = 0;
        for (const auto& session : sessions) {
            const std::string& state = session[0];
            const std::string& trials = session[1];
            if (state == "in_progress") {
                EXPECT_EQ(trials, "0") << "round " << round;
                ++interrupted;
            } else {
                EXPECT_EQ(state, "completed");
                EXPECT_EQ(trials, "1000") << "round " << round;
                ++completed;
            }
        }
    }
    // The next start opens the file the last kill left.
    Child reopen = start_child({"prepare", app_dir});
    EXPECT_EQ(read_line(reopen.out).size(), 36u);
    close(reopen.out);
    EXPECT_EQ(wait_for(reopen.pid), 0);
    // Some completions must have got through and some been cut off, or the test proved nothing.
    RecordProperty("completed", static_cast<int>(completed));
    RecordProperty("interrupted", static_cast<int>(interrupted));
    EXPECT_GT(completed, 0u);
    EXPECT_GT(interrupted, 0u);
}

// Backups of a few hundred rows, so that a kill can land in the middle of each step.
std::string add_many_patients(const std::string& prefix) {
    return "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
           "INSERT INTO patients (id, first_name, last_name, notes) "
           "SELECT printf('" + prefix + "-%04d', i), 'Given', 'Family', printf('%.600c', 'x') FROM n;";
}

constexpr const char* kPatientIds = "SELECT group_concat(id) FROM (SELECT id FROM patients ORDER BY id)";

TEST(CrashConsistency, KilledRestoresLeaveTheOldOrTheRestoredData) {
    corvanta::testing::TempDir dir;
    const std::string app_dir = (dir.path() / "app").string();
    Child prepare = start_child({"prepare", app_dir});
    read_line(prepare.out);
    close(prepare.out);
    ASSERT_EQ(wait_for(prepare.pid), 0);
    const std::filesystem::path data_file = std::filesystem::path(app_dir) / corvanta::commands::kDataFileName;

    // One backup as one file; one whose newest rows are only in its -wal.
    const std::filesystem::path one_file = dir.path() / "one-file.db";
    const std::filesystem::path with_log = dir.path() / "with-log" / "corvanta.db";
    std::filesystem::create_directories(with_log.parent_path());
    std::filesystem::copy_file(data_file, one_file);
    corvanta::testing::exec_sql(one_file, add_many_patients("a"));
    std::filesystem::copy_file(one_file, dir.path() / "with-log-base.db");
    {
        const std::filesystem::path base = dir.path() / "with-log-base.db";
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(base.c_str(), &raw), SQLITE_OK);
        const std::string sql = "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;" + add_many_patients("b");
        ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        std::filesystem::copy_file(base, with_log);
        std::filesystem::copy_file(base.string() + "-wal", with_log.string() + "-wal");
        sqlite3_close(raw);
    }
    const std::string old_ids = query_rows(data_file, kPatientIds).at(0).at(0);
    const std::string one_file_ids = query_rows(one_file, kPatientIds).at(0).at(0);
    const std::string with_log_ids = query_rows(dir.path() / "with-log-base.db", kPatientIds).at(0).at(0);
    ASSERT_NE(one_file_ids, with_log_ids);
    const std::string backup_listing = corvanta::testing::list_files(with_log.parent_path());

    std::mt19937 random(std::random_device{}());
    int restored = 0;
    constexpr int kKills = 40;
    for (int round = 0; round < kKills; ++round) {
        std::uniform_int_distribution<int> delay_ms(0, 200);
        Child child = start_child({"restore", app_dir, one_file.string(), with_log.string()});
        ASSERT_EQ(read_line(child.out), "ready");
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
        kill(child.pid, SIGKILL);
        const int status = wait_for(child.pid);
        close(child.out);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself, status " << status;

        ASSERT_EQ(query_rows(data_file, "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}))
            << "round " << round;
        const std::string ids = query_rows(data_file, kPatientIds).at(0).at(0);
        EXPECT_TRUE(ids == old_ids || ids == one_file_ids || ids == with_log_ids) << "round " << round;
        if (ids != old_ids) ++restored;
        // A file under a safety copy's own name is always whole; each restore keeps one, and they
        // would fill the disk over the rounds.
        for (const auto& copy : corvanta::testing::files_starting_with(app_dir, "corvanta-before-restore-")) {
            if (copy.extension() == ".db") {
                EXPECT_EQ(query_rows(copy, "PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}))
                    << "round " << round;
            }
            std::filesystem::remove(copy);
        }
    }
    // The backup's folder is only read.
    EXPECT_EQ(corvanta::testing::list_files(with_log.parent_path()), backup_listing);
    // The next start opens what the last kill left and clears a cut-off restore's copy.
    Child reopen = start_child({"prepare", app_dir});
    EXPECT_EQ(read_line(reopen.out).size(), 36u);
    close(reopen.out);
    EXPECT_EQ(wait_for(reopen.pid), 0);
    EXPECT_TRUE(corvanta::testing::files_starting_with(app_dir, "corvanta.db.restoring.").empty());
    RecordProperty("restored", restored);
    EXPECT_GT(restored, 0);
}

}  // namespace
