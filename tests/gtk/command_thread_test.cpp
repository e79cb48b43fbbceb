// The router's command thread behind the real web view: program commands one at a time in the
// order sent, off the window's thread, shell commands answered meanwhile, and commands still
// waiting at shutdown carried out all the same.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "asset_fixture.h"
#include "fake_app.h"
#include "fake_platform.h"
#include "gtk_support.h"
#include "shell/config.h"
#include "shell/gtk/bridge_endpoint.h"
#include "shell/gtk/main_loop.h"
#include "shell/gtk/main_window.h"
#include "shell/gtk/page_scheme.h"
#include "shell/page_scripts.h"
#include "shell/plugins/builtin_plugins.h"
#include "shell/router.h"

namespace corvanta::shell::gtk {
namespace {

// The real main loop carries the answers from the command thread.
class MainLoopPlatform : public testing::FakePlatform {
public:
    // Answers are produced on the command thread, while GTK and the web view may only be touched
    // on the main loop's thread.
    void dispatch(std::function<void()> work) override { post_to_main_loop(std::move(work)); }
};

// A web view whose program commands are recorded: "hold" waits until the test lets it go,
// "echo" answers its arguments.
class CommandThreadTest : public ::testing::Test {
protected:
    // A skip returns from here with the members still empty. TearDown runs all the same, which is
    // why it tests context_ before releasing it.
    void SetUp() override {
        if (!testing::gtk_available()) GTEST_SKIP() << "no display";
        context_ = webkit_web_context_new_ephemeral();
        files_.add("/index.html", "<!doctype html><title>Corvanta</title>");
        table_ = std::make_unique<AssetTable>(files_.table());
        register_page_scheme(context_, *table_, content_security_policy());
        window_commands_ = window_module();
        // The router gets a plain pointer to the plugin, so window_commands_ is declared before
        // router_ and outlives it. Program commands end up in run() below.
        router_ = std::make_unique<Router>(runtime_, std::vector<Plugin*>{window_commands_.get()},
                                           [this](AppHandle&, std::string_view cmd, std::string_view args) {
                                               return run(cmd, args);
                                           });
        router_->set_ready();
        bridge_ = std::make_unique<BridgeEndpoint>(
            [this](const std::string& origin, std::string message, std::function<void(IpcReply)> respond) {
                router_->handle({"main", origin, std::move(message), std::move(respond)});
            });
        MainWindowOptions options;
        options.config = main_window_config();
        options.web_context = context_;
        // The bridge is needed on both sides of the window's creation: its content manager goes
        // into the options, and it can be attached only once there is a web view.
        options.content_manager = bridge_->content_manager();
        window_ = std::make_unique<MainWindow>(std::move(options));
        bridge_->attach(window_->web_view());
        window_->show();
        window_->load("corvanta://localhost/");
        // The tests call into the page straight away, so the load has to be over first.
        ASSERT_TRUE(testing::pump_until([&] { return !webkit_web_view_is_loading(window_->web_view()); }, 10000));
    }

    // Lets a waiting "hold" go first, so run() can return even when a test stopped early. The
    // window goes before the bridge it was built with, and the context last.
    void TearDown() override {
        release();
        window_.reset();
        bridge_.reset();
        if (context_) g_object_unref(context_);
    }

    // Called by the router for each program command. The call is recorded before "hold" starts to
    // wait, so a test can see that it has begun.
    std::optional<IpcReply> run(std::string_view cmd, std::string_view args) {
        {
            std::lock_guard guard(mutex_);
            calls_.push_back({std::string(cmd) + " " + std::string(args), std::this_thread::get_id()});
        }
        if (cmd == "hold") {
            std::unique_lock lock(mutex_);
            // Waiting gives up mutex_, so calls() and release() still work meanwhile. let_go_ is
            // never reset: after one release, a later "hold" returns at once.
            released_.wait(lock, [this] { return let_go_; });
            return IpcReply{true, "\"held\""};
        }
        if (cmd == "echo") return IpcReply{true, std::string(args)};
        return std::nullopt;
    }

    void release() {
        {
            // Setting the flag under the lock keeps the wake-up from falling between the waiter's
            // check of let_go_ and its sleep.
            std::lock_guard guard(mutex_);
            let_go_ = true;
        }
        released_.notify_all();
    }

    // Returns a copy made under the lock, since the command thread may be adding calls at the same
    // time.
    std::vector<std::string> calls() {
        std::lock_guard guard(mutex_);
        std::vector<std::string> out;
        for (const auto& call : calls_) out.push_back(call.first);
        return out;
    }

    std::string run_in_page(const std::string& body) { return testing::run_in_page(window_->web_view(), body); }

    testing::FakeApp app_;
    MainLoopPlatform platform_;
    Runtime runtime_{app_, platform_, false, {}};
    testing::AssetFixture files_;
    std::unique_ptr<AssetTable> table_;
    WebKitWebContext* context_ = nullptr;
    std::unique_ptr<Plugin> window_commands_;
    std::unique_ptr<Router> router_;
    std::unique_ptr<BridgeEndpoint> bridge_;
    std::unique_ptr<MainWindow> window_;

    std::mutex mutex_;
    std::condition_variable released_;
    bool let_go_ = false;
    std::vector<std::pair<std::string, std::thread::id>> calls_;
};

TEST_F(CommandThreadTest, ProgramCommandsRunInOrderOffTheWindowThreadWhileShellCommandsAnswer) {
    // While "hold" runs, a shell command is answered and further program commands wait behind it.
    EXPECT_EQ(run_in_page(R"(
        const ipc = window.__CORVANTA_IPC__;
        window.held = ipc.invoke("hold", {}).then((v) => { window.heldDone = true; return v; });
        window.echoes = Promise.all(Array.from({ length: 100 }, (_, i) => ipc.invoke("echo", { i })));
        const decorated = await ipc.invoke("plugin:window|is_decorated");
        return { decorated, heldDone: window.heldDone === true };)"),
              R"({"decorated":false,"heldDone":false})");
    // The shell command's answer may arrive before the command thread has taken up "hold", so its
    // start is waited for.
    ASSERT_TRUE(testing::pump_until([&] { return !calls().empty(); }));
    // The hundred echoes were sent before the shell command was answered, yet none has run: they
    // queue behind "hold".
    EXPECT_EQ(calls(), std::vector<std::string>{"hold {}"});

    release();
    EXPECT_EQ(run_in_page(R"(
        const echoes = await window.echoes;
        return [await window.held, echoes.every((e, i) => e.i === i), echoes.length];)"),
              R"(["held",true,100])");
    std::vector<std::string> expected{"hold {}"};
    for (int i = 0; i < 100; ++i) expected.push_back("echo {\"i\":" + std::to_string(i) + "}");
    EXPECT_EQ(calls(), expected);
    // calls_ is read directly here, without the copy that calls() makes, so the lock is taken by
    // hand.
    std::lock_guard guard(mutex_);
    for (const auto& call : calls_) {
        EXPECT_NE(call.second, std::this_thread::get_id()) << call.first;
        // Comparing with the first call's thread shows that one thread served all 101 commands.
        EXPECT_EQ(call.second, calls_.front().second) << call.first;
    }
}

TEST_F(CommandThreadTest, CommandsWaitingAtShutdownAreStillCarriedOut) {
    // Messages reach the native side in the order sent: once the shell command is answered, the
    // program commands before it are queued.
    EXPECT_EQ(run_in_page(R"(
        const ipc = window.__CORVANTA_IPC__;
        ipc.invoke("hold", {});
        for (const n of [1, 2, 3]) ipc.invoke("echo", { n });
        return await ipc.invoke("plugin:window|is_decorated");)"),
              "false");
    // Let go before shutdown, as the three echoes can run only after "hold" returns. The main loop
    // is not pumped from here on, so the test looks at the recorded calls, not at answers in the
    // page.
    release();
    EXPECT_TRUE(router_->shutdown());
    EXPECT_EQ(calls(), (std::vector<std::string>{"hold {}", R"(echo {"n":1})", R"(echo {"n":2})", R"(echo {"n":3})"}));
}

TEST_F(CommandThreadTest, LongMessagesArriveWholeAndInTheOrderSent) {
    // Two messages longer than a piece, the first with a surrogate pair where its first piece
    // would end, and short ones sent between and after them.
    EXPECT_EQ(run_in_page(R"(
        const ipc = window.__CORVANTA_IPC__;
        const piece = )" + std::to_string(kBridgePieceLength) + R"(;
        const before = JSON.stringify({ cmd: "echo", args: JSON.stringify({ t: "X" }) }).indexOf("X");
        const first = "a".repeat(piece - 1 - before) + "\u{1F600}" + "\u00fc".repeat(1000) + "b".repeat(piece);
        const second = "\u00e9\"\\".repeat(piece);
        const answers = await Promise.all([
          ipc.invoke("echo", { t: first }), ipc.invoke("echo", { n: 1 }),
          ipc.invoke("echo", { t: second }), ipc.invoke("echo", { n: 2 })]);
        return [answers[0].t === first, answers[1].n, answers[2].t === second, answers[3].n];)"),
              "[true,1,true,2]");
    std::vector<std::string> order;
    // Only the order matters here; the page has already compared the long texts in full. The short
    // calls stay well under 100 characters.
    for (const std::string& call : calls()) order.push_back(call.size() > 100 ? "long" : call);
    EXPECT_EQ(order, (std::vector<std::string>{"long", R"(echo {"n":1})", "long", R"(echo {"n":2})"}));
}

}  // namespace
}  // namespace corvanta::shell::gtk
