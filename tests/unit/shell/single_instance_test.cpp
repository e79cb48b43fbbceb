#include "shell/single_instance.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "fake_app.h"
#include "fake_platform.h"
#include "shell/plugins.h"

namespace corvanta::shell {
namespace {

TEST(SingleInstance, ALaterLaunchHandsItsArgumentsToTheFirst) {
    testing::TempDir dir;
    const auto socket = dir.path() / "app.sock";
    InstanceLock first = InstanceLock::acquire(socket, {{"corvanta"}, "/"});
    ASSERT_EQ(first.outcome(), InstanceLock::Outcome::Primary);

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
    EXPECT_FALSE(std::filesystem::exists(socket));
}

TEST(SingleInstance, MalformedHandOversAreDropped) {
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
        second->initialize(second_runtime);
        FAIL() << "the second launch went on";
    } catch (const testing::PlatformExit& exit) {
        EXPECT_EQ(exit.code, 0);
    }
    first_platform.watched.begin()->second();
    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_EQ(callbacks[0], (std::vector<std::string>{"corvanta", "again"}));
    ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace corvanta::shell
