// The real window and web view under Xvfb with openbox: geometry, icon, the page scheme and the
// script bridge.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "asset_fixture.h"
#include "fake_app.h"
#include "fake_platform.h"
#include "gtk_support.h"
#include "program.h"
#include "shell/gtk/main_window.h"
#include "shell/gtk/page_scheme.h"
#include "shell/gtk/bridge_endpoint.h"
#include "shell/gtk/main_loop.h"
#include "shell/plugins/builtin_plugins.h"
#include "shell/router.h"

namespace corvanta::shell::gtk {
namespace {

// A file that cannot be opened yields an empty vector, not an error; the icon checks in the first
// test would then have to catch it.
std::vector<std::uint8_t> program_icon() {
    std::ifstream in(CORVANTA_WINDOW_ICON, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bridge exists for every test, but router_ is set only by the test that loads a page. The
// bridge's callback uses router_ unchecked, so it must be set before a page can send anything.
class GtkWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::gtk_available()) GTEST_SKIP() << "no display";
        context_ = webkit_web_context_new_ephemeral();
        bridge_ = std::make_unique<BridgeEndpoint>([this](const std::string& origin, std::string message,
                                                        std::function<void(IpcReply)> respond) {
            router_->handle({"main", origin, std::move(message), std::move(respond)});
        });
    }

    // Also runs after a skipped SetUp, when context_ is still null. The window goes before the
    // bridge whose content manager it was given.
    void TearDown() override {
        window_.reset();
        bridge_.reset();
        if (context_) g_object_unref(context_);
    }

    // Shows the window without loading a page; a test that needs one calls load() itself. The
    // bridge must already exist, as its content manager is part of the options.
    MainWindow& open_window() {
        MainWindowOptions options;
        options.config = main_window_config();
        options.icon_rgba = icon_;
        options.web_context = context_;
        options.content_manager = bridge_->content_manager();
        window_ = std::make_unique<MainWindow>(std::move(options));
        bridge_->attach(window_->web_view());
        window_->show();
        return *window_;
    }

    std::string run_in_page(const std::string& body) { return testing::run_in_page(window_->web_view(), body); }

    std::vector<std::uint8_t> icon_ = program_icon();
    WebKitWebContext* context_ = nullptr;
    std::unique_ptr<BridgeEndpoint> bridge_;
    std::unique_ptr<Router> router_;
    std::unique_ptr<MainWindow> window_;
};

TEST_F(GtkWindowTest, OpensCentredAtItsInnerSizeWithoutAFrameAndKeepsItsMinimum) {
    MainWindow& window = open_window();
    // Mapping and sizing are settled with the window manager through events, so neither can be
    // expected right after show().
    ASSERT_TRUE(testing::pump_until([&] {
        const WindowState s = window.state();
        return gtk_widget_get_mapped(GTK_WIDGET(window.gtk_window())) && s.inner_width == 1280 && s.inner_height == 800;
    }));
    // A condition that never holds makes this a 300 ms pause in which events are still handled,
    // giving the window manager time to place the window.
    testing::pump_until([] { return false; }, 300);
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window.gtk_window())), &x, &y);
    GdkRectangle screen{};
    gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
    // On a 1920 by 1080 screen the origin would be 320, 140.
    EXPECT_EQ(x, (screen.width - 1280) / 2);
    EXPECT_EQ(y, (screen.height - 800) / 2);
    EXPECT_FALSE(window.state().decorated);
    EXPECT_EQ(window.state().title, "Corvanta");

    GdkPixbuf* icon = gtk_window_get_icon(window.gtk_window());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(icon), 32);
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(icon));

    // Asks for less than the minimum on purpose; after another pause the window must still be at
    // least 1024 by 700.
    gtk_window_resize(window.gtk_window(), 600, 400);
    testing::pump_until([] { return false; }, 300);
    EXPECT_GE(window.state().inner_width, 1024);
    EXPECT_GE(window.state().inner_height, 700);

    // Each change of state is a request that the window manager answers later, so every step waits
    // for its result before the next one starts.
    window.maximize();
    EXPECT_TRUE(testing::pump_until([&] { return window.state().maximized; }));
    window.unmaximize();
    EXPECT_TRUE(testing::pump_until([&] { return !window.state().maximized; }));
    window.minimize();
    EXPECT_TRUE(testing::pump_until([&] { return window.state().minimized; }));
    window.unminimize();
    window.set_focus();
    // Both are required in the same state, so a window that is restored but left without focus
    // does not pass.
    EXPECT_TRUE(testing::pump_until([&] { return !window.state().minimized && window.state().focused; }));
}

TEST_F(GtkWindowTest, ServesThePageWithItsPolicyAndCarriesBridgeCalls) {
    testing::AssetFixture files;
    files.add("/index.html", "<!doctype html><title>Corvanta</title><script type=module src=/app.js></script>");
    files.add("/app.js", "window.appRan = true;");
    // The hash is a placeholder text: the test only follows it from the table into the policy
    // header checked below.
    const AssetTable table = files.table({"'sha256-abc'"});
    const std::string policy = content_security_policy();
    // The scheme is registered on the context before a window made from that context loads an
    // address that uses it.
    register_page_scheme(context_, table, policy);

    testing::FakeApp app;
    // Just enough platform for the bridge: find_window returns the one window whatever name is
    // asked for, and dispatch posts to the real main loop so that answers reach the page. The rest
    // does nothing or answers "no".
    struct NoPlatform : Platform {
        Window* window = nullptr;
        Window* find_window(std::string_view) override { return window; }
        void show_file_dialog(Window*, const FileDialogRequest&, std::function<void(FileDialogResult)>) override {}
        void show_message_dialog(Window*, const MessageDialogRequest&, std::function<void()>) override {}
        std::optional<std::string> open_url(const std::string&) override { return "no"; }
        std::optional<std::string> reveal_items(const std::vector<std::filesystem::path>&) override { return "no"; }
        std::optional<std::string> start_fresh_copy(const std::optional<std::filesystem::path>&) override {
            return "no";
        }
        // Must not return, so a command that tried to exit would end the test program visibly.
        [[noreturn]] void exit(int) override { std::abort(); }
        WatchId watch_fd(int, std::function<void()>) override { return 0; }
        void unwatch_fd(WatchId) override {}
        void dispatch(std::function<void()> work) override { post_to_main_loop(std::move(work)); }
    } platform;
    Runtime runtime{app, platform, false, {}};
    auto window_commands = window_module();
    router_ = std::make_unique<Router>(runtime, std::vector<Plugin*>{window_commands.get()},
                                       [](AppHandle&, std::string_view cmd, std::string_view args) -> std::optional<IpcReply> {
                                           // nullopt tells the router that no such command exists;
                                           // the page sees it as the "not found" text checked
                                           // below.
                                           if (cmd != "echo") return std::nullopt;
                                           return IpcReply{true, std::string(args)};
                                       });
    router_->set_ready();

    MainWindow& window = open_window();
    // Set before the load, so window commands sent by the page find their window.
    platform.window = &window;
    // No file was added under /patients, so the title checked next shows that such a path is
    // answered with index.html.
    window.load("corvanta://localhost/patients");
    ASSERT_TRUE(testing::pump_until([&] { return !webkit_web_view_is_loading(window.web_view()); }, 10000));
    EXPECT_EQ(run_in_page("return document.title;"), "\"Corvanta\"");
    EXPECT_EQ(run_in_page("return window.appRan === true;"), "true");
    // run_in_page returns JSON text, so the expected header is dumped as a JSON string too, to get
    // the same quoting.
    EXPECT_EQ(run_in_page("const r = await fetch('/'); return r.headers.get('content-security-policy');"),
              nlohmann::json(add_script_hashes(policy, {"'sha256-abc'"})).dump());
    // "b" is sent ahead of "a" to show that the arguments reach the handler as text in their
    // original key order.
    EXPECT_EQ(run_in_page("return await window.__CORVANTA_IPC__.invoke('echo', {b: 2, a: [1]});"), R"({"b":2,"a":[1]})");
    EXPECT_EQ(run_in_page("try { await window.__CORVANTA_IPC__.invoke('nope'); } catch (e) { return e; }"),
              "\"Command nope not found\"");
    EXPECT_EQ(run_in_page("return await window.__CORVANTA_IPC__.invoke('plugin:window|is_decorated');"), "false");
    // Refused by permission and not as unknown: the message differs from the one for "nope".
    EXPECT_EQ(run_in_page("try { await window.__CORVANTA_IPC__.invoke('plugin:window|set_size', {}); } catch (e) { return e; }"),
              "\"plugin:window|set_size not allowed for window main\"");

    // The bare origin has an empty path, which serves the page too, with or without a query.
    for (const char* address : {"corvanta://localhost", "corvanta://localhost?x=1"}) {
        // The echo after each load shows that the bridge works from this address as well, and not
        // just the page.
        window.load(address);
        ASSERT_TRUE(testing::pump_until([&] { return !webkit_web_view_is_loading(window.web_view()); }, 10000));
        EXPECT_EQ(run_in_page("return document.title;"), "\"Corvanta\"") << address;
        EXPECT_EQ(run_in_page("return await window.__CORVANTA_IPC__.invoke('echo', {});"), "{}") << address;
    }
}

TEST(MainLoop, WorkPostedFromAnotherThreadRunsOnTheLoopsThread) {
    if (!testing::gtk_available()) GTEST_SKIP() << "no display";
    const std::thread::id loop_thread = std::this_thread::get_id();
    std::vector<int> order;
    // Set by the second piece of work only, so waiting for it covers both.
    std::optional<std::thread::id> ran_on;
    std::thread poster([&] {
        post_to_main_loop([&] { order.push_back(1); });
        post_to_main_loop([&] {
            order.push_back(2);
            ran_on = std::this_thread::get_id();
        });
    });
    // Once joined, both pieces are posted, but nothing has pumped the loop yet, so order must
    // still be empty. Work run directly on the posting thread would fail here. Later reads need no
    // lock, as both pieces run on this thread.
    poster.join();
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(testing::pump_until([&] { return ran_on.has_value(); }));
    EXPECT_EQ(*ran_on, loop_thread);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// Compares the whole list, so a plugin added, dropped or moved in make_builder() fails here until
// the expected names are changed too.
TEST(ProgramWiring, RegistersThePluginsInTheirFixedOrder) {
    const Builder builder = corvanta::make_builder();
    EXPECT_EQ(builder.plugin_names(),
              (std::vector<std::string_view>{"single-instance", "process", "updater", "log", "fs", "dialog", "opener"}));
    // Shows only that the hook and the handler are set; neither is called.
    EXPECT_TRUE(builder.setup_hook());
    EXPECT_TRUE(builder.handler());
}

TEST(ProgramWiring, ASecondLaunchRestoresAndFocusesWindowMainOnly) {
    corvanta::testing::FakeApp app;
    corvanta::testing::FakePlatform platform;
    Runtime runtime{app, platform, false, {}};
    corvanta::on_second_instance(runtime, {"corvanta", "again"}, "/");
    // The order counts: the window is restored first, then focused.
    EXPECT_EQ(platform.window.calls, (std::vector<std::string>{"unminimize", "focus"}));

    platform.window.calls.clear();
    // With no window to find, a second launch must pass without any window call.
    platform.has_window = false;
    corvanta::on_second_instance(runtime, {"corvanta"}, "/");
    EXPECT_TRUE(platform.window.calls.empty());
}

}  // namespace
}  // namespace corvanta::shell::gtk
