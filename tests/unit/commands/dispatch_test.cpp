// The dispatcher as the page calls it: names, argument reading and refusals, replies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "command_calls.h"
#include "commands/dispatch.h"
#include "db/database.h"
#include "json/reader.h"
#include "json/writer.h"

namespace corvanta::commands {
namespace {

namespace fs = std::filesystem;
using testing::call;
using testing::call_ok;
using testing::FakeApp;
using testing::OpenedApp;

constexpr const char* kPatientInput = R"({"first_name":"Ada","last_name":"Byron"})";

// An empty optional from dispatch means that the name is unknown. A command that refuses "{}"
// still returns a reply, so it counts as handled, and no database is needed here.
TEST(Dispatch, HandlesExactlyTheTableNames) {
    FakeApp app;
    // Adding or removing a command has to change this number too.
    ASSERT_EQ(command_names().size(), 27u);
    for (const std::string_view name : command_names()) {
        EXPECT_TRUE(dispatch(app, name, "{}").has_value()) << name;
        // The bounds pin the lengths of the names in the table; "get_patient", with 11 characters,
        // sits at the lower one. A new name outside 11 to 25 has to move them.
        EXPECT_GE(name.size(), 11u);
        EXPECT_LE(name.size(), 25u);
    }
    // Names must match exactly: a different case, a trailing space or an added letter makes a name
    // unknown.
    for (const char* unknown : {"Get_patient", "get_patient ", "get_patients", "", "plugin:dialog|open", "GET_PATIENT"}) {
        EXPECT_FALSE(dispatch(app, unknown, "{}").has_value()) << unknown;
    }
}

TEST(Dispatch, UnmanagedDatabaseStateIsRefusedBeforeArguments) {
    FakeApp app;
    // "{}" also lacks the required id, so this answer shows that the database state is checked
    // before the arguments are read.
    EXPECT_COMMAND_ERROR(call(app, "get_patient", "{}"), "state not managed for field `db` on command `get_patient`");
    EXPECT_COMMAND_ERROR(call(app, "restore_database", "{}"),
                         "state not managed for field `db` on command `restore_database`");
    // Commands without the database state still run.
    EXPECT_TRUE(call(app, "get_data_file_path").ok);
}

// Every refusal names the key and the command, runs nothing and changes nothing.
TEST(Dispatch, ArgumentRefusalsChangeNothing) {
    OpenedApp app;
    const std::string patient = call_ok(app, "create_patient", std::string(R"({"input":)") + kPatientInput + "}");
    const std::string before_rows = testing::dump_rows(app.data_file());
    const std::string before_files = testing::list_files(app.data_root()) + testing::list_files(app.scratch());
    // The save cases point into the scratch folder, which is part of the file listing, so a file
    // written in spite of a refusal would be found.
    const std::string target = (app.scratch() / "out.pdf").string();

    const struct {
        const char* command;
        std::string args;
        std::string reason;  // after "invalid args `key` for command `name`: "
        // Top-level keys are in camel case, such as sessionId, while the fields inside input are
        // in snake case. A fault inside input is reported under the key "input", with the field
        // named in the reason.
        const char* key;
    } cases[] = {
        {"get_patient", "{}", "command get_patient missing required key id", "id"},
        {"get_patient", R"({"id":null})", "invalid type: null, expected a string", "id"},
        {"get_patient", R"({"id":5})", "invalid type: integer `5`, expected a string", "id"},
        {"get_patient", "[1,2]", "command get_patient missing required key id", "id"},
        {"list_patients", R"({"includeArchived":"true"})", R"(invalid type: string "true", expected a boolean)",
         "includeArchived"},
        {"list_patients", R"({"includeArchived":1})", "invalid type: integer `1`, expected a boolean", "includeArchived"},
        {"create_patient", R"({"input":{"first_name":"A"}})", "missing field `last_name`", "input"},
        {"create_patient", R"({"input":5})", "invalid type: integer `5`, expected struct PatientInput", "input"},
        {"create_patient", R"({"input":["x","A"]})", "invalid length 2, expected struct PatientInput with 5 elements",
         "input"},
        {"update_patient", std::string(R"({"input":)") + kPatientInput + "}", "command update_patient missing required key id",
         "id"},
        {"update_patient", R"({"id":"x","input":{"first_name":1,"last_name":"B"}})",
         "invalid type: integer `1`, expected a string", "input"},
        {"archive_patient", R"({"id":"x"})", "command archive_patient missing required key archived", "archived"},
        {"set_setting", R"({"key":"theme","valueJson":null})", "invalid type: null, expected a string", "valueJson"},
        {"set_setting", R"({"valueJson":"1"})", "command set_setting missing required key key", "key"},
        {"save_protocol", R"({"id":7,"input":{"name":"n","test_type":"central_rt","params_json":"{}"}})",
         "invalid type: integer `7`, expected a string", "id"},
        {"save_protocol", R"({"input":{"name":"n","test_type":"central_rt"}})", "missing field `params_json`", "input"},
        {"seed_builtin_protocols", R"({"defs":{}})", "invalid type: map, expected a sequence", "defs"},
        {"seed_builtin_protocols", R"({"defs":[["a","central_rt"]]})", "invalid length 2, expected a tuple of size 3",
         "defs"},
        {"create_session", R"({"input":{"patient_id":"p"}})", "missing field `protocol_snapshot_json`", "input"},
        {"create_session",
         R"({"input":{"patient_id":"p","protocol_snapshot_json":"{}","test_type":"central_rt","session_label":"pre",)"
         R"("rng_seed":18446744073709551616,"calibration_json":"{}"}})",
         "invalid value: integer `18446744073709551616`, expected i64", "input"},
        {"complete_session", R"({"sessionId":"s","trials":{},"summaryJson":"{}","status":"completed"})",
         "invalid type: map, expected a sequence", "trials"},
        {"complete_session", R"({"sessionId":"s","trials":[],"summaryJson":"{}"})",
         "command complete_session missing required key status", "status"},
        {"complete_session", R"({"trials":[],"summaryJson":"{}","status":"completed"})",
         "command complete_session missing required key sessionId", "sessionId"},
        {"refresh_session_summary", R"({"sessionId":"s","summaryJson":false})",
         "invalid type: boolean `false`, expected a string", "summaryJson"},
        {"find_comparison_session", R"({"patientId":"p","testType":"central_rt","label":"pre","before":3})",
         "invalid type: integer `3`, expected a string", "before"},
        {"find_comparison_session", R"({"patientId":"p","label":"pre"})",
         "command find_comparison_session missing required key testType", "testType"},
        {"backup_database", R"({"dest":["a"]})", "invalid type: sequence, expected a string", "dest"},
        {"restore_database", R"({"src":null})", "invalid type: null, expected a string", "src"},
        {"erase_all_data", "{}", "command erase_all_data missing required key confirmation", "confirmation"},
        {"save_binary_file", R"({"path":")" + target + R"(","contents":"abc"})",
         R"(invalid type: string "abc", expected a sequence)", "contents"},
        {"save_binary_file", R"({"path":")" + target + R"(","contents":[1,256]})",
         "invalid value: integer `256`, expected u8", "contents"},
        {"save_binary_file", R"({"path":")" + target + R"(","contents":[-1]})",
         "invalid value: integer `-1`, expected u8", "contents"},
        {"save_binary_file", R"({"contents":[]})", "command save_binary_file missing required key path", "path"},
        {"set_data_location", R"({"destDir":{}})", "invalid type: map, expected a string", "destDir"},
    };
    // Several cases sit just past a limit: 256 is the first number too large for a byte, and
    // 18446744073709551616 is 2 to the power of 64, beyond any 64-bit integer. An argument text
    // that is an array, such as [1,2], is treated as having no keys, so it gets the missing key
    // message and not a type error.
    for (const auto& c : cases) {
        // For the first case this gives "invalid args `id` for command `get_patient`: command
        // get_patient missing required key id".
        const std::string expected =
            std::string("invalid args `") + c.key + "` for command `" + c.command + "`: " + c.reason;
        EXPECT_COMMAND_ERROR(call(app, c.command, c.args), expected);
    }
    // Ids such as "x", "s" and "p" belong to no record, yet the answers above speak of arguments,
    // so arguments are refused before any record is looked up.
    EXPECT_EQ(testing::dump_rows(app.data_file()), before_rows);
    EXPECT_EQ(testing::list_files(app.data_root()) + testing::list_files(app.scratch()), before_files);
}

// Argument text that is not JSON is refused in the parser's words, naming the member it stopped
// in, or no key when it stopped outside every member.
TEST(Dispatch, UnparsableArgumentTextIsRefusedWithTheParsersMessage) {
    OpenedApp app;
    // The brackets are balanced, so depth is the one thing wrong with this text. Within the
    // argument object the innermost array is at level 129.
    const std::string deep = std::string(128, '[') + std::string(128, ']');
    // The length of this path goes into an expected column. The text before the path has 9
    // characters and the text after it 17, so the input ends at column 26 plus the path length,
    // and the parser reports the column after that, 27 plus the length.
    const std::string target = (app.scratch() / "out.pdf").string();
    // Columns count from 1 and name the character at which the parser gave up. In the surrogate
    // case the opening text takes 7 columns and the escape 6, so the closing quote, where the
    // second half of the pair should have begun, is column 14.
    const struct {
        const char* command;
        std::string args;
        std::string error;
    } cases[] = {
        {"get_patient", R"({"id":"\ud800"})",
         "invalid args `id` for command `get_patient`: parse error at line 1, column 14: syntax error while parsing "
         R"(value - invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF; last read: '"\ud800"')"},
        {"create_patient", R"({"input":)" + deep + "}",
         "invalid args `input` for command `create_patient`: recursion limit exceeded"},
        {"get_patient", "{\"id\":\"a\x01\"}",
         "invalid args `id` for command `get_patient`: parse error at line 1, column 9: syntax error while parsing "
         R"(value - invalid string: control character U+0001 (SOH) must be escaped to \u0001; last read: '"a<U+0001>')"},
        // The fault is in the member after the one the command reads first.
        {"update_patient", R"({"id":"x","input":{"first_name":"A",}})",
         "invalid args `input` for command `update_patient`: parse error at line 1, column 37: syntax error while "
         "parsing object key - unexpected '}'; expected string literal"},
        {"save_binary_file", R"({"path":")" + target + R"(","contents":[1,2)",
         "invalid args `contents` for command `save_binary_file`: parse error at line 1, column " +
             std::to_string(27 + target.size()) +
             ": syntax error while parsing array - unexpected end of input; expected ']'"},
        {"get_patient", "not json",
         "invalid args for command `get_patient`: parse error at line 1, column 2: syntax error while parsing value - "
         "invalid literal; last read: 'no'"},
        {"get_patient", R"({"id":"x"} {})",
         "invalid args for command `get_patient`: parse error at line 1, column 12: syntax error while parsing value - "
         "unexpected '{'; expected end of input"},
        // A command that reads no key refuses such text too.
        {"list_protocols", "{",
         "invalid args for command `list_protocols`: parse error at line 1, column 2: syntax error while parsing "
         "object key - unexpected end of input; expected string literal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_COMMAND_ERROR(call(app, c.command, c.args), c.error);
    }
    // The path in the cut-off save request was complete and readable, but no file may be created
    // from a request whose text does not parse as a whole.
    EXPECT_FALSE(fs::exists(target));
}

// While another holder keeps the database locked, refusals and the checks that need no
// database still answer, and so do the two commands that never lock.
TEST(Dispatch, RefusalsAndOwnChecksComeBeforeTheLock) {
    OpenedApp app;
    // Serves twice: as a restore source that is not a database, and as a move destination that is
    // not a folder.
    const fs::path notes = app.scratch() / "notes.txt";
    std::ofstream(notes) << "not a database, just some words that fill more than a header would";
    // A stale backup temporary that cannot be deleted, and a folder that already holds a data file.
    fs::create_directories(app.scratch() / "stuck.db.partial" / "inside");
    fs::create_directories(app.scratch() / "occupied");
    std::ofstream(app.scratch() / "occupied" / "corvanta.db");
    // The order matters: the check at the end expects the last two requests to succeed and the
    // ones before them to be refused. A new refusal therefore goes above save_binary_file.
    const std::pair<const char*, std::string> requests[] = {
        {"get_patient", "{}"},
        {"complete_session", R"({"sessionId":"s","trials":[{}],"summaryJson":"{}","status":"completed"})"},
        {"refresh_session_summary", R"({"sessionId":"s","summaryJson":"{"})"},
        {"erase_all_data", R"({"confirmation":"erase"})"},
        {"restore_database", R"({"src":)" + json::quote(notes.string()) + "}"},
        {"restore_database", R"({"src":)" + json::quote((app.scratch() / "missing").string()) + "}"},
        {"set_data_location", R"({"destDir":)" + json::quote(notes.string()) + "}"},
        {"set_data_location", R"({"destDir":)" + json::quote(app.data_root().string()) + "}"},
        {"set_data_location", R"({"destDir":)" + json::quote((app.scratch() / "occupied").string()) + "}"},
        {"backup_database", R"({"dest":)" + json::quote((app.scratch() / "stuck.db").string()) + "}"},
        {"save_binary_file", R"({"path":)" + json::quote((app.scratch() / "a.csv").string()) + R"(,"contents":[65]})"},
        {"get_data_file_path", "{}"},
    };

    const auto state = app.state().try_get<db::Db>();
    // One promise tells the test that the lock is taken, the other tells the holder to let it go.
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder([&] {
        auto guard = state->lock();
        held.set_value();
        release.get_future().wait();
    });
    // Without this wait the requests could run before the holder has the lock, and the test would
    // pass without proving anything.
    held.get_future().wait();
    // The requests run on another thread so that this one can stop waiting after ten seconds if
    // one of them blocks on the lock.
    auto replies = std::async(std::launch::async, [&] {
        std::vector<Reply> out;
        for (const auto& [command, args] : requests) out.push_back(call(app, command, args));
        return out;
    });
    const bool answered = replies.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The lock is released and the holder joined before the result is asserted. A failed ASSERT
    // returns from the test, and destroying a thread that is still joinable ends the process. The
    // future from std::async would also wait in its destructor for requests that were still
    // blocked.
    release.set_value();
    holder.join();
    ASSERT_TRUE(answered) << "a request waited for the database lock";
    const std::vector<Reply> out = replies.get();
    for (std::size_t i = 0; i < out.size(); ++i) {
        // With twelve requests these are indexes 10 and 11, save_binary_file and
        // get_data_file_path.
        const bool never_locks = i >= out.size() - 2;
        EXPECT_EQ(out[i].ok, never_locks) << requests[i].first << ": " << out[i].json;
    }
}

TEST(Dispatch, ExtraKeysAndOptionalStrings) {
    OpenedApp app;
    const std::string patient = call_ok(
        app, "create_patient", std::string(R"({"input":)") + kPatientInput + R"(,"unused":[1,{"x":null}]})");
    const json::Value record = json::parse(patient);
    const std::string id = record.find("id")->text;
    // The reply must equal the one from create_patient byte for byte. The unknown key id2 is
    // ignored even though it holds a number.
    EXPECT_EQ(call_ok(app, "get_patient", R"({"id":")" + id + R"(","id2":3})"), patient);

    // Leaving the optional keys out and sending them as null must mean the same. The reply "null"
    // is a success that found no session.
    for (const char* optional : {"", R"(,"excludeSession":null,"before":null)"}) {
        EXPECT_EQ(call_ok(app, "find_comparison_session",
                          R"({"patientId":")" + id + R"(","testType":"central_rt","label":"pre")" + optional + "}"),
                  "null");
    }
    // A null id asks for a new protocol, as does leaving the id out in the next call.
    const std::string created = call_ok(
        app, "save_protocol", R"({"id":null,"input":{"name":"Mine","test_type":"central_rt","params_json":"{}"}})");
    EXPECT_EQ(json::parse(created).find("name")->text, "Mine");
    // The input may also be an array that gives the fields in order. An array with too few entries
    // is refused, as the two-element patient input in ArgumentRefusalsChangeNothing shows.
    const std::string also_created =
        call_ok(app, "save_protocol", R"({"input":["Other","choice_rt","5"]})");
    EXPECT_NE(json::parse(also_created).find("id")->text, json::parse(created).find("id")->text);
}

TEST(Dispatch, RepliesOfTheStores) {
    OpenedApp app;
    EXPECT_EQ(call_ok(app, "get_setting", R"({"key":"calibration"})"), "null");
    // The value is stored as plain text without being checked as JSON, and it comes back as a JSON
    // string.
    EXPECT_EQ(call_ok(app, "set_setting", R"({"key":"calibration","valueJson":"not json"})"), "null");
    EXPECT_EQ(call_ok(app, "get_setting", R"({"key":"calibration"})"), R"("not json")");
    // Setting keys are case-sensitive, and an unknown key gives null rather than an error, unlike
    // an unknown patient or protocol id.
    EXPECT_EQ(call_ok(app, "get_setting", R"({"key":"Calibration"})"), "null");
    EXPECT_COMMAND_ERROR(call(app, "get_patient", R"({"id":"nobody"})"), "patient nobody");
    EXPECT_COMMAND_ERROR(call(app, "get_protocol", R"({"id":"p"})"), "protocol p");
    // No session "s" exists, but the answer is about the status, so the status is checked before
    // the session is looked up.
    EXPECT_COMMAND_ERROR(call(app, "complete_session", R"({"sessionId":"s","trials":[],"summaryJson":"{}","status":"done"})"),
                         "bad session status done");
    // The summary text is likewise checked before the session. Only the start of the message is
    // compared, as the parser's own words follow it.
    const commands::Reply bad_summary = call(app, "refresh_session_summary", R"({"sessionId":"s","summaryJson":"{"})");
    EXPECT_FALSE(bad_summary.ok);
    EXPECT_TRUE(bad_summary.json.starts_with(R"("summary is not valid JSON: )")) << bad_summary.json;
}

}  // namespace
}  // namespace corvanta::commands
