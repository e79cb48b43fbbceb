// Kills a process at random moments while it completes sessions of 1,000 trials, and checks that
// the data file stays sound and every session is all or nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "fake_app.h"

namespace {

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

class Sqlite {
public:
    explicit Sqlite(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
    }
    ~Sqlite() { sqlite3_close(db_); }
    std::vector<std::vector<std::string>> rows(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
        std::vector<std::vector<std::string>> out;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const auto* text = sqlite3_column_text(stmt, i);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

TEST(CrashConsistency, KilledCompletionsLeaveWholeSessions) {
    corvanta::testing::TempDir dir;
    const std::string app_dir = dir.path().string();
    Child prepare = start_child({"prepare", app_dir});
    const std::string patient_id = read_line(prepare.out);
    close(prepare.out);
    ASSERT_EQ(wait_for(prepare.pid), 0);
    ASSERT_EQ(patient_id.size(), 36u);

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delay_ms(0, 250);
    std::size_t completed_total = 0;
    std::size_t interrupted_total = 0;
    constexpr int kKills = 25;
    for (int round = 0; round < kKills; ++round) {
        Child child = start_child({"complete", app_dir, patient_id});
        ASSERT_EQ(read_line(child.out), "ready");
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms(random)));
        kill(child.pid, SIGKILL);
        const int status = wait_for(child.pid);
        close(child.out);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself, status " << status;

        Sqlite db(app_dir + "/corvanta.db");
        ASSERT_EQ(db.rows("PRAGMA integrity_check"), (std::vector<std::vector<std::string>>{{"ok"}}));
        const auto sessions = db.rows(
            "SELECT s.status, (SELECT count(*) FROM trials t WHERE t.session_id = s.id) FROM sessions s");
        for (const auto& session : sessions) {
            const std::string& state = session[0];
            const std::string& trials = session[1];
            if (state == "in_progress") {
                EXPECT_EQ(trials, "0") << "round " << round;
                ++interrupted_total;
            } else {
                EXPECT_EQ(state, "completed");
                EXPECT_EQ(trials, "1000") << "round " << round;
            }
        }
        completed_total = sessions.size() - interrupted_total;
        interrupted_total = 0;
    }
    // The kills must have let some completions through, or the test proved nothing.
    EXPECT_GT(completed_total, 0u);
}

}  // namespace
