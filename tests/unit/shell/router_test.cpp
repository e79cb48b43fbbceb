/*
 * Tests the router, which takes messages from a page, checks their origin and passes each to a
 * shell plugin or to the program's command handler. RouterTest looks at what is accepted, refused
 * and answered, one message at a time. CommandThreadTest looks at threads and order: program
 * commands run on the router's own thread and their replies return through the platform's queue,
 * so a test sees them only after pumping it. In both, messages wait until set_ready(). The
 * remaining tests cover leaving the process while a command blocks, and the table of grants.
 */
#include "shell/router.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "fake_app.h"
#include "fake_platform.h"
#include "shell/grants.h"
#include "shell/plugins/builtin_plugins.h"

namespace corvanta::shell {
namespace {

using nlohmann::json;

struct Call {
    std::string command;
    std::string args;
};

// Owns the plugins, of which the router gets only raw pointers. router_ is declared after the
// runtime and the plugins, so it is destroyed before them.
class RouterTest : public ::testing::Test {
protected:
    RouterTest() {
        core_.push_back(window_module());
        plugins_.push_back(dialog_plugin());
        plugins_.push_back(opener_plugin());
    }

    Router& router() {
        // Built at the first message and kept, so all messages of one test meet the same router.
        if (!router_) {
            std::vector<Plugin*> modules;
            for (auto& m : core_) modules.push_back(m.get());
            for (auto& p : plugins_) modules.push_back(p.get());
            router_ = std::make_unique<Router>(runtime_, modules, [this](AppHandle&, std::string_view cmd, std::string_view args)
                                                                     -> std::optional<IpcReply> {
                // Noted before the name is looked at, so unknown commands count as calls too. This
                // runs on the command thread; the tests read calls_ once the answer is in. The
                // views are copied because the list outlives the call.
                calls_.push_back({std::string(cmd), std::string(args)});
                if (cmd == "list_patients") return IpcReply{true, R"([{"id":"b","a":1}])"};
                // No value means there is no such command, which the router turns into its "not
                // found" error.
                return std::nullopt;
            });
            // Until this call messages are held back, and send() would wait out its timeout.
            router_->set_ready();
        }
        return *router_;
    }

    // Sends one message and returns its answer: at once, or from the command thread through the
    // UI thread's queue.
    IpcReply send(const std::string& cmd, const json& args = json::object(), const std::string& window = "main",
                  const std::string& origin = "corvanta://localhost/index.html") {
        // The arguments are JSON text inside a JSON string, so they are encoded twice:
        // {"value":true} travels as "{\"value\":true}".
        return send_text(json{{"cmd", cmd}, {"args", args.dump()}}.dump(), window, origin);
    }
    IpcReply send_text(std::string message, const std::string& window = "main",
                       const std::string& origin = "corvanta://localhost/index.html") {
        std::optional<IpcReply> answer;
        router().handle({window, origin, std::move(message), [&](IpcReply reply) { answer = std::move(reply); }});
        // A shell command has answered by now and the first check ends the wait; a program
        // command's reply must first be run from the queue. EXPECT is used because ASSERT cannot
        // stand in a function that returns a value.
        EXPECT_TRUE(platform_.run_until([&] { return answer.has_value(); }));
        return answer.value_or(IpcReply{});
    }

    static std::string error_text(const IpcReply& reply) {
        EXPECT_FALSE(reply.ok);
        return json::parse(reply.json).get<std::string>();
    }

    testing::FakeApp app_;
    testing::FakePlatform platform_;
    Runtime runtime_{app_, platform_, false, {}};
    std::vector<std::unique_ptr<Plugin>> core_;
    std::vector<std::unique_ptr<Plugin>> plugins_;
    std::unique_ptr<Router> router_;
    std::vector<Call> calls_;
};

TEST_F(RouterTest, ProgramCommandsReachTheHandlerWithTheirArgumentText) {
    const IpcReply reply = send("list_patients", json{{"includeArchived", true}});
    EXPECT_TRUE(reply.ok);
    // "id" still precedes "a": the handler's text is passed on as it is, since parsing and writing
    // it again would sort the keys.
    EXPECT_EQ(reply.json, R"([{"id":"b","a":1}])");
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].args, R"({"includeArchived":true})");
    // Program commands carry no grant check, whatever the window.
    EXPECT_TRUE(send("list_patients", json::object(), "other").ok);
}

TEST_F(RouterTest, AnUnknownProgramCommandIsNotFound) {
    EXPECT_EQ(error_text(send("drop_everything")), "Command drop_everything not found");
}

TEST_F(RouterTest, ShellCommandsPassTheGrantsOfWindowMain) {
    EXPECT_TRUE(send("plugin:window|set_fullscreen", json{{"value", true}}).ok);
    EXPECT_TRUE(platform_.window.state_.fullscreen);
    // The module exists and would be asked next; the missing grant stops the command before that.
    EXPECT_EQ(error_text(send("plugin:window|set_size", json{{"value", 1}})),
              "plugin:window|set_size not allowed for window main");
    // The command is granted to "main", so it is the window's label that fails here.
    EXPECT_EQ(error_text(send("plugin:window|minimize", json::object(), "other")),
              "plugin:window|minimize not allowed for window other");
    // A name without a `|` has no module and command to look up, and is refused like one that is
    // not granted.
    EXPECT_EQ(error_text(send("plugin:nothing")), "plugin:nothing not allowed for window main");
    EXPECT_TRUE(platform_.window.calls == std::vector<std::string>{"fullscreen on"});
    // Names starting with "plugin:" do not fall through to the program's handler.
    EXPECT_TRUE(calls_.empty());
}

TEST_F(RouterTest, AGrantedCommandWithoutAnImplementationSaysSo) {
    // The grant check passes, but this fixture registers no module of that name. The wording
    // differs from a refusal, so the two cases can be told apart.
    EXPECT_EQ(error_text(send("plugin:tray|new")), "plugin:tray|new is not supported on this platform");
    EXPECT_EQ(error_text(send("plugin:updater|check")), "plugin:updater|check is not supported on this platform");
}

TEST_F(RouterTest, MessagesFromAnotherOriginAreRefused) {
    EXPECT_EQ(error_text(send("list_patients", json::object(), "main", "https://example.com/")),
              "IPC from https://example.com/ is not allowed");
    // The host merely begins with "localhost", so comparing prefixes would accept it.
    EXPECT_EQ(error_text(send("list_patients", json::object(), "main", "corvanta://localhost.example.com/")),
              "IPC from corvanta://localhost.example.com/ is not allowed");
    EXPECT_TRUE(calls_.empty());
}

TEST_F(RouterTest, MalformedMessagesAreErrors) {
    // Covers text that is no JSON, a value that is no object, a missing or non-text `cmd`, `args`
    // given as an object instead of text, and trailing characters, a trailing comma and a bad
    // escape.
    for (const char* message : {"not json", "[1]", R"({"args":"{}"})", R"({"cmd":5})", R"({"cmd":"x","args":{}})",
                                R"({"cmd":"x"} trailing)", R"({"cmd":"x",})", R"({"cmd":"x\q"})", ""}) {
        const std::string error = error_text(send_text(message));
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix.
        EXPECT_EQ(error.rfind("invalid IPC message: ", 0), 0u) << message;
        // The JSON library's own exception prefix must not reach the page.
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
    }
    EXPECT_TRUE(calls_.empty());
}

// Shell command arguments are refused in the words of program command arguments, whatever the
// argument text is.
TEST_F(RouterTest, BadShellArgumentsAreRefusedLikeCommandArguments) {
    struct Case {
        std::string cmd;
        std::string args;
        std::string error;
    };
    // Three rules show in the texts. Arguments that are valid JSON but no object, such as [1],
    // count as lacking the key. Text that is no JSON fails before any key is looked up, so the
    // message names no argument. A fault deep inside `options` is reported under `options`, not
    // under the inner field.
    const std::vector<Case> cases{
        {"plugin:window|set_fullscreen", R"({"value":"yes"})",
         R"(invalid args `value` for command `set_fullscreen`: invalid type: string "yes", expected a boolean)"},
        {"plugin:window|set_fullscreen", "{}",
         "invalid args `value` for command `set_fullscreen`: command set_fullscreen missing required key value"},
        {"plugin:window|set_fullscreen", "[1]",
         "invalid args `value` for command `set_fullscreen`: command set_fullscreen missing required key value"},
        {"plugin:window|set_fullscreen", "not json",
         "invalid args for command `set_fullscreen`: parse error at line 1, column 2: syntax error while parsing "
         "value - invalid literal; last read: 'no'"},
        {"plugin:window|set_fullscreen", R"({"value":1.0})",
         "invalid args `value` for command `set_fullscreen`: invalid type: floating point `1.0`, expected a boolean"},
        {"plugin:window|minimize", R"({"label":7})",
         "invalid args `label` for command `minimize`: invalid type: integer `7`, expected a string"},
        {"plugin:dialog|save", R"({"options":{"title":5}})",
         "invalid args `options` for command `save`: invalid type: integer `5`, expected a string"},
        {"plugin:dialog|open", R"({"options":{"filters":[{"name":"PDF"}]}})",
         "invalid args `options` for command `open`: missing field `extensions`"},
        {"plugin:dialog|message", R"({"title":"x"})",
         "invalid args `message` for command `message`: command message missing required key message"},
        {"plugin:opener|open_url", R"({"url":["https://example.com"]})",
         "invalid args `url` for command `open_url`: invalid type: sequence, expected a string"},
        {"plugin:opener|reveal_item_in_dir", R"({"paths":"/a"})",
         R"(invalid args `paths` for command `reveal_item_in_dir`: invalid type: string "/a", expected a sequence)"},
    };
    for (const Case& c : cases) {
        // Uses send_text() because the argument text must go in as written; send() would serialize
        // it from a JSON value, and "not json" would gain quotes.
        EXPECT_EQ(error_text(send_text(json{{"cmd", c.cmd}, {"args", c.args}}.dump())), c.error)
            << c.cmd << " " << c.args;
    }
    // The arguments are read before anything is done, so no window or dialog was touched.
    EXPECT_TRUE(platform_.window.calls.empty());
    EXPECT_TRUE(platform_.file_requests.empty());
}

TEST_F(RouterTest, AutomationCommandsExistOnlyInAutomationMode) {
    // Without the flag the answer is that of an unknown program command, so the page cannot tell
    // that such commands exist.
    EXPECT_EQ(error_text(send("automation:dialog|queue")), "Command automation:dialog|queue not found");
    // The router was already built by the send above, so it has to read the flag per message and
    // not once at construction.
    runtime_.automation = true;
    EXPECT_TRUE(send("automation:dialog|queue", json{{"answer", "/tmp/a.csv"}}).ok);
    // Takes the queued answer instead of asking the platform, which is why file_requests stays
    // empty.
    const IpcReply saved = send("plugin:dialog|save", json{{"options", {{"defaultPath", "a.csv"}}}});
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.json, R"("/tmp/a.csv")");
    EXPECT_TRUE(platform_.file_requests.empty());
    // The one answer is used up. An empty queue is an error and does not fall back to a native
    // dialog, where an automated run would hang.
    EXPECT_EQ(error_text(send("plugin:dialog|open")), "no dialog answer queued for dialog open");
}

TEST_F(RouterTest, TheArgumentTextReachesTheHandlerAsThePageWroteIt) {
    // Only the outer string's escapes are undone, and only once: an escaped letter inside the
    // argument text stays escaped, and a raw UTF-8 one stays raw. "not json" and empty text arrive
    // too, as the router does not parse the arguments of program commands.
    for (const std::string args : {std::string(R"({"a":[1,2,255]})"), std::string(R"({"path":"C:\\x\"y\"","t":"a\/b"})"),
                                   std::string("{\"n\":\"line\\nnext\\ttab\"}"), std::string(R"({"name":"M\u00fcller"})"),
                                   std::string("{\"name\":\"M\xC3\xBCller\"}"), std::string("not json"), std::string("")}) {
        calls_.clear();
        send_text(json{{"cmd", "list_patients"}, {"args", args}}.dump());
        ASSERT_EQ(calls_.size(), 1u) << args;
        EXPECT_EQ(calls_[0].args, args);
    }
    // Messages written by hand for forms that a JSON writer would not produce. Absent and null
    // arguments both become "{}", member order and white space do not matter, and escapes are
    // undone in keys and in the command name alike.
    const struct {
        const char* message;
        const char* args;
    } shapes[] = {
        {R"({"cmd":"list_patients"})", "{}"},
        {R"({"cmd":"list_patients","args":null})", "{}"},
        {" {\n\"args\" : \"{\\\"k\\\":1}\" ,\t\"cmd\" : \"list_patients\" } ", R"({"k":1})"},
        // Of two members of one key the last counts.
        {R"({"cmd":"nope","args":"1","cmd":"list_patients","args":"2"})", "2"},
        {R"({"c\u006dd":"list_patients","args":"3","extra":[5]})", "3"},
        {R"({"cmd":"list_p\u0061tients","args":"4"})", "4"},
    };
    for (const auto& shape : shapes) {
        calls_.clear();
        EXPECT_TRUE(send_text(shape.message).ok) << shape.message;
        ASSERT_EQ(calls_.size(), 1u) << shape.message;
        EXPECT_EQ(calls_[0].args, shape.args) << shape.message;
    }
}

// Program commands on the router's command thread, shell calls on the UI thread (here the
// test's own), each kind in its order.
class CommandThreadTest : public ::testing::Test {
protected:
    // Answers any command of module "app", recording the thread it ran on.
    struct ThreadProbe : Plugin {
        // Points to the fixture's list and must be set before the first message. Shell calls stay
        // on the test's thread, so the list needs no lock.
        std::vector<std::pair<std::string, std::thread::id>>* calls;
        std::string_view name() const override { return "app"; }
        bool invoke(Runtime&, Invocation& call) override {
            calls->push_back({"plugin:app|" + call.command, std::this_thread::get_id()});
            call.resolve(call.command);
            return true;
        }
    };

    // Leaves the router not ready, so that each test decides when the held messages start.
    CommandThreadTest() {
        probe_.calls = &shell_calls_;
        router_ = std::make_unique<Router>(runtime_, std::vector<Plugin*>{&probe_},
                                           [this](AppHandle&, std::string_view cmd, std::string_view args) {
                                               return run(std::string(cmd), std::string(args));
                                           });
    }
    // A command waiting in "hold" must be let go first, or the router would be taken down with its
    // thread still blocked. The router is then destroyed by hand, because mutex_, changed_ and
    // commands_ are declared after it and would otherwise be gone before it while run() may still
    // use them.
    ~CommandThreadTest() override {
        release();
        router_.reset();
    }

    // The program's command handler, called on the command thread. Everything it shares with the
    // test is guarded by mutex_.
    std::optional<IpcReply> run(const std::string& cmd, const std::string& args) {
        std::unique_lock lock(mutex_);
        commands_.push_back({cmd, std::this_thread::get_id()});
        if (cmd == "hold") {
            held_ = true;
            changed_.notify_all();
            // Waiting gives up the mutex, so the test can still call command_names() and
            // release(). let_go_ is not cleared again, so a later "hold" would pass straight
            // through.
            changed_.wait(lock, [this] { return let_go_; });
        }
        // Unwinding frees the lock, so the next command can take it.
        if (cmd == "fail") throw std::runtime_error("the disk went away");
        if (cmd == "echo") return IpcReply{true, args};
        return std::nullopt;
    }

    void release() {
        std::lock_guard guard(mutex_);
        let_go_ = true;
        // Wakes all waiters, as run() and wait_until_held() share one condition variable.
        changed_.notify_all();
    }
    void wait_until_held() {
        std::unique_lock lock(mutex_);
        // Bounded, so a command that does not start is a failure and not a hang.
        ASSERT_TRUE(changed_.wait_for(lock, std::chrono::seconds(10), [this] { return held_; }));
    }

    // Sends a message; its answers are counted under its name.
    void send(const std::string& cmd, const std::string& args = "{}") {
        router_->handle({"main", "corvanta://localhost/", json{{"cmd", cmd}, {"args", args}}.dump(),
                         [this, cmd](IpcReply reply) {
                             // Replies must arrive on the test's thread; that is also why answers_
                             // has no lock.
                             EXPECT_EQ(std::this_thread::get_id(), ui_thread_) << "answer to " << cmd;
                             answers_.push_back({cmd, std::move(reply)});
                         }});
    }
    // `count` is the total since the test began, not the number of new answers, and more may have
    // arrived.
    bool answered(std::size_t count) {
        return platform_.run_until([&] { return answers_.size() >= count; });
    }
    std::vector<std::string> command_names() {
        // The command thread may be adding to the list at this moment, so the names are copied out
        // under the lock.
        std::lock_guard guard(mutex_);
        std::vector<std::string> names;
        for (const auto& call : commands_) names.push_back(call.first);
        return names;
    }

    testing::FakeApp app_;
    testing::FakePlatform platform_;
    Runtime runtime_{app_, platform_, false, {}};
    ThreadProbe probe_;
    std::unique_ptr<Router> router_;
    // Taken while the fixture is built, on the thread that also runs the test body.
    const std::thread::id ui_thread_ = std::this_thread::get_id();
    std::vector<std::pair<std::string, IpcReply>> answers_;
    std::vector<std::pair<std::string, std::thread::id>> shell_calls_;

    // Guards the two flags and commands_; changed_ signals a change of either flag.
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool let_go_ = false;
    std::vector<std::pair<std::string, std::thread::id>> commands_;
};

TEST_F(CommandThreadTest, MessagesBeforeReadyWaitThenEachKindRunsInOrderOnItsThread) {
    send("echo", R"({"n":1})");
    send("plugin:app|version");
    send("echo", R"({"n":2})");
    send("plugin:app|name");
    send("echo", R"({"n":3})");
    // Time for the command thread to run something too early, followed by one pass over the queue
    // for a reply posted too early. Without these the empty lists below would prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    platform_.run_dispatched();
    EXPECT_TRUE(command_names().empty());
    EXPECT_TRUE(shell_calls_.empty());
    EXPECT_TRUE(answers_.empty());

    router_->set_ready();
    // Three echoes and two shell calls.
    ASSERT_TRUE(answered(5));
    EXPECT_EQ(command_names(), (std::vector<std::string>{"echo", "echo", "echo"}));
    // Only the order within one kind is fixed. Replies of the two kinds may mix, so the echoes are
    // picked out before comparing.
    std::vector<std::string> echoes;
    for (const auto& [cmd, reply] : answers_)
        if (cmd == "echo") echoes.push_back(reply.json);
    EXPECT_EQ(echoes, (std::vector<std::string>{R"({"n":1})", R"({"n":2})", R"({"n":3})"}));
    ASSERT_EQ(shell_calls_.size(), 2u);
    EXPECT_EQ(shell_calls_[0].first, "plugin:app|version");
    EXPECT_EQ(shell_calls_[1].first, "plugin:app|name");
    for (const auto& call : shell_calls_) EXPECT_EQ(call.second, ui_thread_) << call.first;
    // commands_ is read directly here, without command_names(), so the test takes the lock itself.
    std::lock_guard guard(mutex_);
    for (const auto& call : commands_) {
        EXPECT_NE(call.second, ui_thread_);
        // All commands share a single thread, which is what keeps them in order.
        EXPECT_EQ(call.second, commands_.front().second);
    }
}

TEST_F(CommandThreadTest, ShellCallsAreAnsweredWhileAProgramCommandRuns) {
    router_->set_ready();
    send("hold");
    // Makes sure the command thread is busy before the next messages go in; otherwise the echo
    // could be first to finish.
    wait_until_held();
    send("echo");
    send("plugin:app|version");
    // Checked before the queue is pumped: the shell call has run inside handle() itself.
    EXPECT_EQ(shell_calls_.size(), 1u);
    ASSERT_TRUE(answered(1));
    EXPECT_EQ(answers_[0].first, "plugin:app|version");
    // The echo has not started; it waits behind the held command.
    EXPECT_EQ(command_names(), std::vector<std::string>{"hold"});
    release();
    ASSERT_TRUE(answered(3));
    // "hold" returns no value, so its answer is an error, but only its place in the order matters
    // here.
    EXPECT_EQ(answers_[1].first, "hold");
    EXPECT_EQ(answers_[2].first, "echo");
}

TEST_F(CommandThreadTest, AThrowingCommandAnswersOneErrorAndTheNextCommandsRun) {
    router_->set_ready();
    send("fail");
    send("echo", R"({"after":true})");
    send("missing");
    ASSERT_TRUE(answered(3));
    // Leaves time for a second answer to "fail" and collects it, so the exact count below would
    // catch a duplicate.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    platform_.run_dispatched();
    ASSERT_EQ(answers_.size(), 3u);
    EXPECT_EQ(answers_[0].first, "fail");
    EXPECT_FALSE(answers_[0].second.ok);
    // The exception's text is prefixed with the command's name.
    EXPECT_EQ(answers_[0].second.json, R"("fail: the disk went away")");
    EXPECT_EQ(answers_[1].second.json, R"({"after":true})");
    EXPECT_EQ(answers_[2].second.json, R"("Command missing not found")");
}

TEST_F(CommandThreadTest, ShutdownLetsQueuedCommandsFinish) {
    router_->set_ready();
    send("hold");
    for (int i = 0; i < 3; ++i) send("echo");
    wait_until_held();
    // shutdown() blocks this thread while "hold" waits, so the release has to come from another
    // one. The delay lets shutdown() begin first.
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release();
    });
    // True means that every queued command ended within the allowed time.
    EXPECT_TRUE(router_->shutdown());
    releaser.join();
    EXPECT_EQ(command_names(), (std::vector<std::string>{"hold", "echo", "echo", "echo"}));
    // Nothing runs once the router has shut down.
    send("echo");
    // The replies of the four finished commands were only posted and wait for this pump, since
    // shutdown() runs on the thread that would run them.
    EXPECT_TRUE(answered(4));
    EXPECT_EQ(command_names().size(), 4u);
}

TEST_F(CommandThreadTest, ShutdownGivesUpOnACommandThatNeverEndsAfterTheBound) {
    router_->set_ready();
    send("hold");
    send("echo");
    wait_until_held();
    const auto started = std::chrono::steady_clock::now();
    // False means it gave up after 50 milliseconds with a command still running.
    EXPECT_FALSE(router_->shutdown(std::chrono::milliseconds(50)));
    // Far above the bound, so a slow machine does not fail the test while an endless wait still
    // would.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    // The command left behind ends on its own later; the one queued behind it never runs.
    release();
    // The late reply is still delivered, although the router has shut down.
    ASSERT_TRUE(answered(1));
    // Time in which the queued echo would show up if it were still run.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(command_names(), std::vector<std::string>{"hold"});
}

// Shuts down with a command blocked for good, then leaves as the program does: 0 when shutdown
// gave up in time.
[[noreturn]] void leave_with_a_command_blocked() {
    testing::FakeApp app;
    testing::FakePlatform platform;
    Runtime runtime{app, platform, false, {}};
    // No value is ever set, so the handler's wait cannot end.
    std::promise<void> never;
    Router router(runtime, {}, [&](AppHandle&, std::string_view, std::string_view) {
        never.get_future().wait();
        return std::optional<IpcReply>();
    });
    router.set_ready();
    router.handle({"main", "corvanta://localhost/", R"({"cmd":"restore_database"})", [](IpcReply) {}});
    // Lets the command thread get into the handler, so that shutdown() meets a command already
    // running.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // std::exit() does not unwind this function: the router, the promise and the runtime are left
    // as they are, and no destructor here can wait for the blocked thread. The status is 1 if
    // shutdown() claims that everything finished.
    std::exit(router.shutdown(std::chrono::milliseconds(50)) ? 1 : 0);
}

TEST(CommandThreadExit, TheProcessEndsWhileACommandStillBlocks) {
    // Starts the child by running the test program again. A plain fork copies only the calling
    // thread, which is a poor start for a test about threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(leave_with_a_command_blocked(), ::testing::ExitedWithCode(0), "");
}

TEST(Grants, WindowMainHoldsTheResolvedTable) {
    const auto commands = granted_commands();
    EXPECT_EQ(commands.size(), 121u);
    // A set drops duplicates, so equal sizes show that each entry occurs once.
    std::set<std::string_view> unique(commands.begin(), commands.end());
    EXPECT_EQ(unique.size(), commands.size());
    // Per module, as the capability resolves; a missing entry would otherwise hide as an empty one.
    std::map<std::string_view, int> per_module;
    for (std::string_view entry : commands) {
        const std::size_t bar = entry.find('|');
        // Both sides of the bar must be non-empty. An entry of empty text is what an array slot
        // without an initializer would give.
        ASSERT_TRUE(bar != std::string_view::npos && bar > 0 && bar + 1 < entry.size()) << "entry '" << entry << "'";
        ++per_module[entry.substr(0, bar)];
    }
    // The counts add up to the 121 above, so a change to the grants has to be made in both places.
    EXPECT_EQ(per_module, (std::map<std::string_view, int>{
                              {"app", 8}, {"event", 4}, {"image", 5}, {"menu", 22}, {"path", 8}, {"resources", 1},
                              {"tray", 12}, {"webview", 4}, {"window", 36}, {"dialog", 3}, {"fs", 9}, {"log", 1},
                              {"opener", 2}, {"process", 2}, {"updater", 4}}));
    for (const char* granted : {"window|set_fullscreen", "window|start_dragging", "dialog|save", "opener|open_url",
                                "process|restart", "updater|download_and_install", "log|log", "fs|scope-app-index"}) {
        const std::string entry(granted);
        const std::size_t bar = entry.find('|');
        EXPECT_TRUE(is_granted("main", entry.substr(0, bar), entry.substr(bar + 1))) << granted;
        // The same entry under another label is refused: a grant belongs to a window, not to the
        // command alone.
        EXPECT_FALSE(is_granted("other", entry.substr(0, bar), entry.substr(bar + 1))) << granted;
    }
    // Refusal does not mean that the shell lacks the function: its windows have unminimize() and
    // set_focus(), but the page may not call them. For "window|" the bar is the last character, so
    // the command part is empty, which substr() allows.
    for (const char* denied : {"window|set_size", "window|set_position", "window|unminimize", "window|set_focus",
                               "fs|write_file", "shell|execute", "window|"}) {
        const std::string entry(denied);
        const std::size_t bar = entry.find('|');
        EXPECT_FALSE(is_granted("main", entry.substr(0, bar), entry.substr(bar + 1))) << denied;
    }
}

}  // namespace
}  // namespace corvanta::shell
