/*
 * Checks the parts the shell is put together from: the context, the main window's settings, the
 * page's origin, the plugin order and the file paths. The context tests pass a callable to
 * build_on_context_thread(), whose single result carries the context, an error text or a sign that
 * the thread failed. The path test rewrites environment variables, which belong to the whole
 * process, so each of its checks depends on the settings made just before it.
 */
#include "shell/context.h"

#include <pthread.h>

#include <gtest/gtest.h>

#include <array>

#include "shell/builder.h"
#include "shell/paths.h"

namespace corvanta::shell {
namespace {

const std::array<std::uint8_t, 4096> kIcon{};
const unsigned char kPage[] = {0x0b, 0x00, 0x80, 0x61, 0x03};  // brotli of "a"
// The length comes from sizeof, since the data has a zero byte at index 1 and measuring it as a C
// string would give 1.
const EmbeddedFile kFiles[] = {{"/index.html", {kPage, sizeof kPage}}};

TEST(Context, IsBuiltOnAThreadWithAnEightMebibyteStack) {
    std::size_t stack = 0;
    bool other_thread = false;
    const pthread_t caller = pthread_self();
    // The lambda writes this function's locals by reference from the other thread, so they can be
    // read below only because the build has ended when the call returns.
    const ContextThreadResult built = build_on_context_thread([&] {
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
        other_thread = !pthread_equal(caller, pthread_self());
        // Static, so the table outlives the lambda and is still there when the context built from
        // it is read below.
        static const AssetTable table(kFiles, {}, {});
        return build_context(table, kIcon);
    });
    // Stops the test before the null context would be dereferenced, and prints the reason.
    ASSERT_TRUE(built.context) << built.error;
    EXPECT_TRUE(other_thread);
    // A lower bound, as a thread may get more stack than was asked for.
    EXPECT_GE(stack, kContextThreadStackBytes);
    EXPECT_EQ(built.context->window.label, "main");
    EXPECT_EQ(built.context->policy,
              "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
              "font-src 'self' data:; connect-src 'self' ipc: http://ipc.localhost");
}

TEST(Context, AFailedBuildIsReportedNotThrown) {
    const AssetTable empty({}, {}, {});
    const ContextThreadResult built = build_on_context_thread([&] { return build_context(empty, kIcon); });
    EXPECT_FALSE(built.context);
    // The thread itself ran; only the work on it failed, and the two cases are reported apart.
    EXPECT_FALSE(built.thread_failed);
    EXPECT_EQ(built.error, "the embedded page has no /index.html");
}

TEST(WindowConfig, MatchesTheProgramsWindow) {
    const WindowConfig config = main_window_config();
    EXPECT_EQ(config.title, "Corvanta");
    EXPECT_EQ(config.url, "index.html");
    EXPECT_EQ(std::make_pair(config.width, config.height), std::make_pair(1280, 800));
    EXPECT_EQ(std::make_pair(config.min_width, config.min_height), std::make_pair(1024, 700));
    EXPECT_TRUE(config.center && config.resizable && config.visible && config.focus);
    EXPECT_FALSE(config.decorations || config.fullscreen || config.maximized || config.always_on_top);
}

TEST(PageOrigin, IsTheProgramsOwnSchemeAndHostOnly) {
    for (const char* page : {"corvanta://localhost", "corvanta://localhost/", "corvanta://localhost?a=1",
                             "corvanta://localhost#/patients", "corvanta://localhost/index.html#/patients"}) {
        EXPECT_TRUE(is_page_origin(page)) << page;
    }
    // The first two begin with the full accepted origin, so a bare prefix test would let them in;
    // the host must be followed by its end or by one of `/`, `?` and `#`.
    for (const char* other : {"corvanta://localhost:8080/", "corvanta://localhostx", "http://localhost/", ""}) {
        EXPECT_FALSE(is_page_origin(other)) << other;
    }
}

class Plain : public Plugin {
public:
    // Keeps a reference to the log, which must outlive the plugin.
    explicit Plain(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    std::string_view name() const override { return name_; }
    void initialize(Runtime&) override { log_.push_back(name_); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

TEST(Builder, KeepsTheRegistrationOrder) {
    std::vector<std::string> log;
    Builder builder;
    builder.plugin(std::make_unique<Plain>("b", log)).plugin(std::make_unique<Plain>("a", log));
    // "b" is registered first so that sorting by name would fail the check.
    EXPECT_EQ(builder.plugin_names(), (std::vector<std::string_view>{"b", "a"}));
}

TEST(Paths, FollowTheXdgVariablesThenHome) {
    ::setenv("HOME", "/home/u", 1);
    ::setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(app_data_dir_from_env().path, std::filesystem::path("/data/com.corvanta.app"));
    EXPECT_EQ(app_log_dir_from_env().path, std::filesystem::path("/data/com.corvanta.app/logs"));
    ::setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
    EXPECT_EQ(app_data_dir_from_env().path, std::filesystem::path("/home/u/.local/share/com.corvanta.app"));
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    // With both variables gone there is no base directory, so the result has an error text and no
    // path.
    const PathResult none = app_data_dir_from_env();
    EXPECT_FALSE(none.path);
    EXPECT_FALSE(none.error.empty());
    ::setenv("XDG_RUNTIME_DIR", "/run/user/7", 1);
    EXPECT_EQ(single_instance_socket_path(), std::filesystem::path("/run/user/7/com.corvanta.app.sock"));
    ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
}  // namespace corvanta::shell
