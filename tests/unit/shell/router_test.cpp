#include "shell/router.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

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

class RouterTest : public ::testing::Test {
protected:
    RouterTest() {
        core_.push_back(window_module());
        plugins_.push_back(dialog_plugin());
        plugins_.push_back(opener_plugin());
    }

    Router& router() {
        if (!router_) {
            std::vector<Plugin*> modules;
            for (auto& m : core_) modules.push_back(m.get());
            for (auto& p : plugins_) modules.push_back(p.get());
            router_ = std::make_unique<Router>(runtime_, modules, [this](AppHandle&, std::string_view cmd, std::string_view args)
                                                                     -> std::optional<IpcReply> {
                calls_.push_back({std::string(cmd), std::string(args)});
                if (cmd == "list_patients") return IpcReply{true, R"([{"id":"b","a":1}])"};
                return std::nullopt;
            });
            router_->set_ready();
        }
        return *router_;
    }

    // Sends one message and returns the answer, which must have come at once.
    IpcReply send(const std::string& cmd, const json& args = json::object(), const std::string& window = "main",
                  const std::string& origin = "corvanta://localhost/index.html") {
        std::optional<IpcReply> answer;
        router().handle({window, origin, json{{"cmd", cmd}, {"args", args.dump()}}.dump(),
                         [&](IpcReply reply) { answer = std::move(reply); }});
        EXPECT_TRUE(answer) << cmd;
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
    EXPECT_EQ(error_text(send("plugin:window|set_size", json{{"value", 1}})),
              "plugin:window|set_size not allowed for window main");
    EXPECT_EQ(error_text(send("plugin:window|minimize", json::object(), "other")),
              "plugin:window|minimize not allowed for window other");
    EXPECT_EQ(error_text(send("plugin:nothing")), "plugin:nothing not allowed for window main");
    EXPECT_TRUE(platform_.window.calls == std::vector<std::string>{"fullscreen on"});
    EXPECT_TRUE(calls_.empty());
}

TEST_F(RouterTest, AGrantedCommandWithoutAnImplementationSaysSo) {
    EXPECT_EQ(error_text(send("plugin:tray|new")), "plugin:tray|new is not supported on this platform");
    EXPECT_EQ(error_text(send("plugin:updater|check")), "plugin:updater|check is not supported on this platform");
}

TEST_F(RouterTest, MessagesFromAnotherOriginAreRefused) {
    EXPECT_EQ(error_text(send("list_patients", json::object(), "main", "https://example.com/")),
              "IPC from https://example.com/ is not allowed");
    EXPECT_EQ(error_text(send("list_patients", json::object(), "main", "corvanta://localhost.example.com/")),
              "IPC from corvanta://localhost.example.com/ is not allowed");
    EXPECT_TRUE(calls_.empty());
}

TEST_F(RouterTest, MalformedMessagesAreErrors) {
    for (const char* message : {"not json", "[1]", R"({"args":"{}"})", R"({"cmd":5})", R"({"cmd":"x","args":{}})"}) {
        std::optional<IpcReply> answer;
        router().handle({"main", "corvanta://localhost/", message, [&](IpcReply r) { answer = r; }});
        ASSERT_TRUE(answer) << message;
        const std::string error = error_text(*answer);
        EXPECT_EQ(error.rfind("invalid IPC message: ", 0), 0u) << message;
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
    const std::vector<Case> cases{
        {"plugin:window|set_fullscreen", R"({"value":"yes"})",
         R"(invalid args `value` for command `set_fullscreen`: invalid type: string "yes", expected a boolean)"},
        {"plugin:window|set_fullscreen", "{}",
         "invalid args `value` for command `set_fullscreen`: command set_fullscreen missing required key value"},
        {"plugin:window|set_fullscreen", "[1]",
         "invalid args `value` for command `set_fullscreen`: command set_fullscreen missing required key value"},
        {"plugin:window|set_fullscreen", "not json",
         "invalid args `value` for command `set_fullscreen`: command set_fullscreen missing required key value"},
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
        std::optional<IpcReply> answer;
        router().handle({"main", "corvanta://localhost/", json{{"cmd", c.cmd}, {"args", c.args}}.dump(),
                         [&](IpcReply r) { answer = r; }});
        ASSERT_TRUE(answer) << c.cmd << " " << c.args;
        EXPECT_EQ(error_text(*answer), c.error) << c.cmd << " " << c.args;
    }
    EXPECT_TRUE(platform_.window.calls.empty());
    EXPECT_TRUE(platform_.file_requests.empty());
}

TEST_F(RouterTest, RequestsWaitUntilTheApplicationIsReady) {
    std::vector<Plugin*> modules;
    Router waiting(runtime_, modules, [&](AppHandle&, std::string_view cmd, std::string_view) {
        calls_.push_back({std::string(cmd), {}});
        return std::optional<IpcReply>(IpcReply{true, "null"});
    });
    std::vector<std::string> answered;
    for (const char* cmd : {"first", "second"}) {
        waiting.handle({"main", "corvanta://localhost/", json{{"cmd", cmd}}.dump(),
                        [&answered, cmd](IpcReply) { answered.emplace_back(cmd); }});
    }
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(answered.empty());
    waiting.set_ready();
    EXPECT_EQ(answered, (std::vector<std::string>{"first", "second"}));
}

TEST_F(RouterTest, AutomationCommandsExistOnlyInAutomationMode) {
    EXPECT_EQ(error_text(send("automation:dialog|queue")), "Command automation:dialog|queue not found");
    runtime_.automation = true;
    EXPECT_TRUE(send("automation:dialog|queue", json{{"answer", "/tmp/a.csv"}}).ok);
    const IpcReply saved = send("plugin:dialog|save", json{{"options", {{"defaultPath", "a.csv"}}}});
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.json, R"("/tmp/a.csv")");
    EXPECT_TRUE(platform_.file_requests.empty());
    EXPECT_EQ(error_text(send("plugin:dialog|open")), "no dialog answer queued for dialog open");
}

TEST(Grants, WindowMainHoldsTheResolvedTable) {
    const auto commands = granted_commands();
    EXPECT_EQ(commands.size(), 121u);
    std::set<std::string_view> unique(commands.begin(), commands.end());
    EXPECT_EQ(unique.size(), commands.size());
    // Per module, as the capability resolves; a missing entry would otherwise hide as an empty one.
    std::map<std::string_view, int> per_module;
    for (std::string_view entry : commands) {
        const std::size_t bar = entry.find('|');
        ASSERT_TRUE(bar != std::string_view::npos && bar > 0 && bar + 1 < entry.size()) << "entry '" << entry << "'";
        ++per_module[entry.substr(0, bar)];
    }
    EXPECT_EQ(per_module, (std::map<std::string_view, int>{
                              {"app", 8}, {"event", 4}, {"image", 5}, {"menu", 22}, {"path", 8}, {"resources", 1},
                              {"tray", 12}, {"webview", 4}, {"window", 36}, {"dialog", 3}, {"fs", 9}, {"log", 1},
                              {"opener", 2}, {"process", 2}, {"updater", 4}}));
    for (const char* granted : {"window|set_fullscreen", "window|start_dragging", "dialog|save", "opener|open_url",
                                "process|restart", "updater|download_and_install", "log|log", "fs|scope-app-index"}) {
        const std::string entry(granted);
        const std::size_t bar = entry.find('|');
        EXPECT_TRUE(is_granted("main", entry.substr(0, bar), entry.substr(bar + 1))) << granted;
        EXPECT_FALSE(is_granted("other", entry.substr(0, bar), entry.substr(bar + 1))) << granted;
    }
    for (const char* denied : {"window|set_size", "window|set_position", "window|unminimize", "window|set_focus",
                               "fs|write_file", "shell|execute", "window|"}) {
        const std::string entry(denied);
        const std::size_t bar = entry.find('|');
        EXPECT_FALSE(is_granted("main", entry.substr(0, bar), entry.substr(bar + 1))) << denied;
    }
}

}  // namespace
}  // namespace corvanta::shell
