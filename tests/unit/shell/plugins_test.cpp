/*
 * Drives the built-in plugins without a router and checks their replies, their traces on the fake
 * platform and the lines in the log file. call() runs one command on the test's own thread and
 * returns its reply, and error_of() takes the text out of a failed one. The fixture gives every
 * test a new app, platform and runtime. The logger is shared by the whole process instead, so the
 * tests that configure it reset it before they read its file.
 */
#include "shell/plugins/builtin_plugins.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fake_app.h"
#include "fake_platform.h"

namespace corvanta::shell {
namespace {

using nlohmann::json;

// Calls one module command and returns its answer, which must have come at once; a throw
// becomes the error the router would send.
IpcReply call(Plugin& plugin, Runtime& runtime, const std::string& command, const json& args = json::object()) {
    std::optional<IpcReply> answer;
    // The arguments are passed as JSON text, so type errors arise in the plugin's own reading of
    // them. The callback refers to a local, which is why a plugin may not keep it for a later
    // answer.
    Invocation invocation{"main", std::string(plugin.name()), command, ArgumentReader(command, args.dump()),
                          [&](IpcReply r) { answer = r; }};
    try {
        EXPECT_TRUE(plugin.invoke(runtime, invocation)) << command;
    } catch (const std::exception& e) {
        // PlatformExit is no std::exception, so an exit passes through here to the test.
        answer = IpcReply::error(e.what());
    }
    EXPECT_TRUE(answer) << command;
    // A missing answer is already recorded as a failure; the default reply lets the test go on
    // without reading an empty optional.
    return answer.value_or(IpcReply{});
}

// An error reply holds a JSON string, quotes included, so it is parsed to get the bare text. A
// successful reply yields "", since its JSON need not be a string.
std::string error_of(const IpcReply& reply) {
    EXPECT_FALSE(reply.ok);
    return reply.ok ? "" : json::parse(reply.json).get<std::string>();
}

class PluginTest : public ::testing::Test {
protected:
    testing::FakeApp app_;
    testing::FakePlatform platform_;
    // Declared last because it is built from the two members above, which must exist first and be
    // destroyed after it.
    Runtime runtime_{app_, platform_, false, {"corvanta"}};
};

TEST(OpenerScope, AllowsOnlyTheFourPatterns) {
    for (const char* url : {"mailto:clinic@example.com", "tel:+441234", "http://example.com", "https://example.com/a?b",
                            "HTTPS://example.com"}) {
        EXPECT_TRUE(opener_url_allowed(url)) << url;
    }
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://host", "https:/x", "corvanta://localhost/",
                            "", "mailto", "smb://server/share",
                            // An allowed address inside another scheme's does not make it allowed.
                            "javascript:alert('http://x')", "file:///tmp/http://x", "JavaScript:fetch('https://x')",
                            "data:text/html,https://x", " https://x", "xhttps://x"}) {
        EXPECT_FALSE(opener_url_allowed(url)) << url;
    }
}

TEST_F(PluginTest, OpenerOpensAllowedUrlsAndRevealsExistingFiles) {
    auto opener = opener_plugin();
    EXPECT_TRUE(call(*opener, runtime_, "open_url", {{"url", "https://example.com"}}).ok);
    EXPECT_EQ(error_of(call(*opener, runtime_, "open_url", {{"url", "file:///etc/passwd"}})),
              "not allowed to open url file:///etc/passwd");
    // The refused address never got as far as the platform.
    EXPECT_EQ(platform_.opened, std::vector<std::string>{"https://example.com"});

    const std::filesystem::path file = app_.scratch() / "corvanta.db";
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the file exists before the
    // command looks for it.
    std::ofstream(file) << "x";
    EXPECT_TRUE(call(*opener, runtime_, "reveal_item_in_dir", {{"paths", {file.string()}}}).ok);
    EXPECT_EQ(platform_.revealed, std::vector<std::filesystem::path>{file});
    EXPECT_EQ(error_of(call(*opener, runtime_, "reveal_item_in_dir", {{"paths", {"relative.db"}}})),
              "path does not exist: relative.db");
}

TEST_F(PluginTest, WindowModuleActsOnTheCallersWindow) {
    auto window = window_module();
    EXPECT_EQ(call(*window, runtime_, "toggle_maximize").json, "null");
    EXPECT_EQ(call(*window, runtime_, "is_maximized").json, "true");
    // A second name for the same toggle. The window is maximized by now, so this call restores it.
    call(*window, runtime_, "internal_toggle_maximize");
    EXPECT_EQ(call(*window, runtime_, "is_maximized").json, "false");
    EXPECT_TRUE(call(*window, runtime_, "start_dragging").ok);
    platform_.window.button_down = false;
    EXPECT_EQ(error_of(call(*window, runtime_, "start_dragging")), "no pointer button is pressed");
    // Queries leave no entry. The refused drag does, as the fake logs before it answers, hence two
    // drags for one success and one error.
    EXPECT_EQ(platform_.window.calls,
              (std::vector<std::string>{"maximize", "unmaximize", "drag", "drag"}));
    platform_.has_window = false;
    EXPECT_EQ(error_of(call(*window, runtime_, "minimize")), "window not found");
}

TEST_F(PluginTest, DialogsPassTheirOptionsToTheNativeDialog) {
    auto dialog = dialog_plugin();
    platform_.file_answer = std::vector<std::string>{"/home/u/a.db", "/home/u/b.db"};
    // The extra braces around the filter make an array holding one object; with one pair fewer the
    // filter would be a bare object.
    const json options = {{"title", "Restore"}, {"multiple", true}, {"defaultPath", "/home/u"},
                          {"filters", {{{"name", "Backups"}, {"extensions", {"db"}}}}}};
    EXPECT_EQ(call(*dialog, runtime_, "open", {{"options", options}}).json, R"(["/home/u/a.db","/home/u/b.db"])");
    ASSERT_EQ(platform_.file_requests.size(), 1u);
    const FileDialogRequest& request = platform_.file_requests[0];
    EXPECT_FALSE(request.save);
    EXPECT_TRUE(request.multiple);
    EXPECT_EQ(request.title, "Restore");
    EXPECT_EQ(request.default_path, "/home/u");
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].extensions, std::vector<std::string>{"db"});

    // No value stands for a dialog closed without a choice, and the page gets null.
    platform_.file_answer = std::nullopt;
    EXPECT_EQ(call(*dialog, runtime_, "save", {{"options", {{"defaultPath", "r.pdf"}}}}).json, "null");
    EXPECT_TRUE(platform_.file_requests[1].save);
    // `message` takes its fields at the top level, not under `options` as the file dialogs do.
    EXPECT_EQ(call(*dialog, runtime_, "message", {{"message", "Saved"}, {"kind", "warning"}}).json, R"("Ok")");

    // A chosen file name that is not UTF-8 is answered, with the bad byte replaced.
    platform_.file_answer = std::vector<std::string>{"/home/u/caf\xe9.pdf"};
    // The byte e9 would need continuation bytes, but a dot follows, so it turns into U+FFFD, which
    // is ef bf bd in UTF-8. The JSON library's default is to throw on such text.
    EXPECT_EQ(call(*dialog, runtime_, "save", json::object()).json, "\"/home/u/caf\xef\xbf\xbd.pdf\"");
    EXPECT_EQ(platform_.message_requests[0].kind, MessageLevel::Warning);
}

TEST_F(PluginTest, ProcessExitsWithTheCodeAndReportsAFailedRestart) {
    auto process = process_plugin();
    // The callback drops its reply, as an exit leaves by exception and there is none to read.
    Invocation exit_call{"main", "process", "exit", ArgumentReader("exit", R"({"code":3})"), [](IpcReply) {}};
    try {
        process->invoke(runtime_, exit_call);
        FAIL() << "exit returned";
    } catch (const testing::PlatformExit& exit) {
        EXPECT_EQ(exit.code, 3);
    }
    // The reason is the fake's default start_failure.
    EXPECT_EQ(error_of(call(*process, runtime_, "restart")), "restart failed: exec refused");
    // This is 2 to the power of 32. Cut down to 32 bits it would become 0 and pass for a clean
    // exit, so the range is checked before the conversion.
    EXPECT_EQ(error_of(call(*process, runtime_, "exit", {{"code", 4294967296LL}})),
              "invalid args `code` for command `exit`: invalid value: integer `4294967296`, expected i32");
    EXPECT_EQ(error_of(call(*process, runtime_, "exit", {{"code", "1"}})),
              R"(invalid args `code` for command `exit`: invalid type: string "1", expected i32)");
}

TEST_F(PluginTest, FileSystemCommandsReachNoPath) {
    auto fs = fs_plugin();
    EXPECT_EQ(error_of(call(*fs, runtime_, "read_text_file", {{"path", "/etc/passwd"}})), "forbidden path: /etc/passwd");
    EXPECT_EQ(error_of(call(*fs, runtime_, "exists", {{"path", "/"}})), "forbidden path: /");
}

TEST(Logging, WritesInfoAndAboveOnly) {
    testing::TempDir dir;
    // The test does not create "logs"; the logger has to.
    const std::filesystem::path file = dir.path() / "logs" / "Corvanta.log";
    Logger& logger = Logger::instance();
    logger.configure(LogLevel::Info, file, nullptr);
    logger.write(LogLevel::Debug, "webview", "debug record");
    logger.write(LogLevel::Trace, "webview", "trace record");
    logger.write(LogLevel::Info, "webview", "info record");
    logger.write(LogLevel::Error, "shell", "error record");
    // The file is read only after the reset, and the shared logger must not stay tied to a
    // directory that goes away with this test.
    logger.reset();
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("debug record"), std::string::npos);
    EXPECT_EQ(text.str().find("trace record"), std::string::npos);
    // Matched from the bracket before the target, so the start of the line, which is not checked,
    // may vary.
    EXPECT_NE(text.str().find("][webview][INFO] info record\n"), std::string::npos);
    EXPECT_NE(text.str().find("][shell][ERROR] error record\n"), std::string::npos);
}

TEST_F(PluginTest, PageLogCallsFollowTheLevel) {
    testing::TempDir dir;
    const std::filesystem::path file = dir.path() / "Corvanta.log";
    Logger::instance().configure(LogLevel::Info, file, nullptr);
    auto log = log_plugin(LogLevel::Info);
    // Level 2 lies below Info: the record is dropped, yet the call succeeds, so a page need not
    // know the level in force. Level 4 is written as WARN, and 9 is no level at all.
    EXPECT_TRUE(call(*log, runtime_, "log", {{"level", 2}, {"message", "quiet"}}).ok);
    EXPECT_TRUE(call(*log, runtime_, "log", {{"level", 4}, {"message", "loud"}, {"location", "app.tsx"}}).ok);
    EXPECT_EQ(error_of(call(*log, runtime_, "log", {{"level", 9}, {"message", "?"}})), "unknown log level");
    EXPECT_EQ(error_of(call(*log, runtime_, "log", {{"level", "info"}, {"message", "?"}})),
              R"(invalid args `level` for command `log`: invalid type: string "info", expected i64)");
    Logger::instance().reset();
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("quiet"), std::string::npos);
    // The location is joined to the target with a colon.
    EXPECT_NE(text.str().find("[webview:app.tsx][WARN] loud"), std::string::npos);
}

}  // namespace
}  // namespace corvanta::shell
