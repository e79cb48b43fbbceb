// Kills a process at random moments while it completes sessions of 1,000 trials, and checks that
// the data file stays sound and every session is all or nothing.
#include <gtest/gtest.h>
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

}  // namespace
