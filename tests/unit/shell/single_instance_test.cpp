/*
 * Checks that one running program owns a Unix socket and that a later launch passes its arguments
 * and working directory to that owner. The first group of tests drives InstanceLock directly:
 * acquire either takes the socket or hands over, and accept_one reads what was handed over. The
 * second goes through the plugin, where the owner's socket is watched by a fake platform and the
 * test fires on_readable by hand. RestartTest joins this plugin with the process plugin, because a
 * restart has to give up the socket before the copy starts and take it back if the start fails.
 */
#include "shell/single_instance.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <nlohmann/json.hpp>

#include "fake_app.h"
#include "fake_platform.h"
#include "shell/plugins/builtin_plugins.h"

namespace corvanta::shell {
namespace {

TEST(SingleInstance, ALaterLaunchHandsItsArgumentsToTheFirst) {
    testing::TempDir dir;
    const auto socket = dir.path() / "app.sock";
    // Both locks live in this one process, so ownership is decided by the socket and not by a
    // process id. The first must stay in scope until accept_one has run.
    InstanceLock first = InstanceLock::acquire(socket, {{"corvanta"}, "/"});
    ASSERT_EQ(first.outcome(), InstanceLock::Outcome::Primary);

    // The hand-over finishes although nobody has accepted yet, so acquire must not wait for the
    // owner to read; on this single thread such a wait would never end. The non-ASCII argument
    // checks that the text survives the encoding.
    InstanceLock second = InstanceLock::acquire(socket, {{"corvanta", "--x", "é"}, "/home/u"});
    EXPECT_EQ(second.outcome(), InstanceLock::Outcome::HandedOver);
    const std::optional<Handover> handover = first.accept_one();
    ASSERT_TRUE(handover);
    EXPECT_EQ(handover->args, (std::vector<std::string>{"corvanta", "--x", "é"}));
    EXPECT_EQ(handover->cwd, "/home/u");
}

TEST(SingleInstance, ASocketLeftByAnEndedInstanceIsTakenOver) {
    testing::TempDir dir;
    const auto socket = dir.path() / "app.sock";
    {
        // An instance that was killed: its socket file stays, nobody listens.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socket.c_str());
        // Binding creates the socket file and closing the descriptor does not remove it, which
        // leaves the same state as a killed process.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    ASSERT_TRUE(std::filesystem::exists(socket));
    InstanceLock next = InstanceLock::acquire(socket, {{}, "/"});
    EXPECT_EQ(next.outcome(), InstanceLock::Outcome::Primary);
}

TEST(SingleInstance, AnInstanceThatEndsLeavesNoSocketBehind) {
    testing::TempDir dir;
    const auto socket = dir.path() / "app.sock";
    { InstanceLock ended = InstanceLock::acquire(socket, {{}, "/"}); }
    // The lock's destructor ran at the end of the inner scope, so removing the file is part of
    // giving up ownership.
    EXPECT_FALSE(std::filesystem::exists(socket));
}

TEST(SingleInstance, MalformedHandOversAreDropped) {
    // Valid JSON of the wrong shape is refused just like text that is not JSON: args must be a
    // list.
    EXPECT_FALSE(decode_handover("{\"args\":1}"));
    EXPECT_FALSE(decode_handover("garbage"));
    const Handover back = *decode_handover(encode_handover({{"a", "b"}, "/c"}));
    EXPECT_EQ(back.args, (std::vector<std::string>{"a", "b"}));
}

TEST(SingleInstancePlugin, TheSecondLaunchEndsWithCodeZeroAndTheFirstIsCalledBack) {
    testing::TempDir runtime_dir;
    ::setenv("XDG_RUNTIME_DIR", runtime_dir.path().c_str(), 1);
    testing::FakeApp app;
    testing::FakePlatform first_platform;
    // Both runtimes share one FakeApp but have a platform each, so the watch of the first launch
    // can't be confused with the second's.
    Runtime first_runtime{app, first_platform, false, {"corvanta"}};
    std::vector<std::vector<std::string>> callbacks;
    auto first = single_instance_plugin([&](Runtime&, const std::vector<std::string>& args, const std::string&) {
        callbacks.push_back(args);
    });
    first->initialize(first_runtime);
    ASSERT_EQ(first_platform.watched.size(), 1u);

    testing::FakePlatform second_platform;
    Runtime second_runtime{app, second_platform, false, {"corvanta", "again"}};
    auto second = single_instance_plugin([](Runtime&, const std::vector<std::string>&, const std::string&) {
        FAIL() << "the second launch must not be called back";
    });
    try {
        // The fake platform turns a process exit into a PlatformExit exception, so the test can
        // see the code and carry on.
        second->initialize(second_runtime);
        FAIL() << "the second launch went on";
    } catch (const testing::PlatformExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
    // No event loop runs here. The arguments already wait in the socket, and this call stands for
    // the loop noticing them.
    first_platform.watched.begin()->second.on_readable();
    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_EQ(callbacks[0], (std::vector<std::string>{"corvanta", "again"}));
    ::unsetenv("XDG_RUNTIME_DIR");
}

// A restart hands the socket to the fresh copy; when the copy cannot start, this process keeps
// running and must still be the instance a later launch finds.
class RestartTest : public ::testing::Test {
protected:
    RestartTest() {
        ::setenv("XDG_RUNTIME_DIR", runtime_dir_.path().c_str(), 1);
        instance_ = single_instance_plugin([this](Runtime&, const std::vector<std::string>& args, const std::string&) {
            handed_over_.push_back(args);
        });
        // The process plugin is built without any link to the instance plugin; a restart can reach
        // it through this list, which holds plain pointers while the fixture keeps ownership.
        runtime_.plugins = {instance_.get(), process_.get()};
        instance_->initialize(runtime_);
        // The fresh copy would find the socket free: nobody answers a launch made now.
        platform_.on_start_copy = [this] {
            // The probe is destroyed when the callback returns and removes its socket file with
            // it, so a failed restart can bind the same path again.
            InstanceLock probe = InstanceLock::acquire(socket(), {{"probe"}, "/"});
            socket_free_at_start_ = probe.outcome() == InstanceLock::Outcome::Primary;
        };
    }
    ~RestartTest() override { ::unsetenv("XDG_RUNTIME_DIR"); }

    std::filesystem::path socket() const { return runtime_dir_.path() / "com.corvanta.app.sock"; }

    // Returns what was answered by the time invoke comes back, so it relies on a failed restart
    // answering within the call. When the copy starts, PlatformExit passes through and nothing is
    // returned.
    std::optional<IpcReply> restart() {
        std::optional<IpcReply> answer;
        Invocation call{"main", "process", "restart", ArgumentReader("restart", "{}"), [&](IpcReply r) { answer = r; }};
        process_->invoke(runtime_, call);
        return answer;
    }

    testing::TempDir runtime_dir_;
    testing::FakeApp app_;
    testing::FakePlatform platform_;
    Runtime runtime_{app_, platform_, false, {"corvanta"}};
    std::unique_ptr<Plugin> instance_;
    std::unique_ptr<Plugin> process_ = process_plugin();
    std::vector<std::vector<std::string>> handed_over_;
    bool socket_free_at_start_ = false;
};

TEST_F(RestartTest, AStartedCopyFindsTheSocketFreeAndThisProcessEnds) {
    platform_.start_failure = std::nullopt;
    try {
        restart();
        FAIL() << "the process went on after the copy started";
    } catch (const testing::PlatformExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
    EXPECT_EQ(platform_.copies_started, 1);
    EXPECT_TRUE(socket_free_at_start_);
    // The watch must go together with the socket; a leftover one would refer to a closed
    // descriptor.
    EXPECT_TRUE(platform_.watched.empty());
}

TEST_F(RestartTest, ACopyThatCannotStartLeavesThisProcessTheRunningInstance) {
    platform_.start_failure = "Failed to execute child process (Permission denied)";
    const std::optional<IpcReply> answer = restart();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(nlohmann::json::parse(answer->json), "restart failed: Failed to execute child process (Permission denied)");
    EXPECT_TRUE(socket_free_at_start_);

    // One watch, on the socket taken back; the old one is gone with its descriptor.
    ASSERT_EQ(platform_.watched.size(), 1u);
    // Proves ownership from outside: a later launch is handed over, and its arguments then reach
    // the original callback, so both the socket and the watch work again.
    InstanceLock later = InstanceLock::acquire(socket(), {{"corvanta", "later"}, "/"});
    EXPECT_EQ(later.outcome(), InstanceLock::Outcome::HandedOver);
    platform_.watched.begin()->second.on_readable();
    EXPECT_EQ(handed_over_, (std::vector<std::vector<std::string>>{{"corvanta", "later"}}));

    // A second failed attempt behaves the same.
    ASSERT_TRUE(restart());
    // Still one and not two: each attempt has to drop its watch before the socket is taken back.
    EXPECT_EQ(platform_.watched.size(), 1u);
    EXPECT_EQ(InstanceLock::acquire(socket(), {{}, "/"}).outcome(), InstanceLock::Outcome::HandedOver);
}

}  // namespace
}  // namespace corvanta::shell
