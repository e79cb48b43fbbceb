// Fuzzes the argument reading of every command through the dispatcher. Input: one byte choosing
// the command, then the argument text. A refused argument must leave the data file untouched.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "commands/dispatch.h"
#include "commands/data_location.h"
#include "commands/startup.h"
#include "fake_app.h"
#include "json/reader.h"

namespace {

using corvanta::commands::Reply;

// Aborting is what makes the fuzzer keep the input as a crash. The views need not end in a zero
// byte, hence the explicit lengths.
[[noreturn]] void fail(const char* what, std::string_view command, std::string_view detail) {
    std::fprintf(stderr, "%s: %.*s: %.*s\n", what, static_cast<int>(command.size()), command.data(),
                 static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// What a write would change: the other connection's data version and the two files' sizes and times.
struct FileState {
    std::int64_t data_version;
    off_t db_size, wal_size;
    std::int64_t db_mtime, wal_mtime;
    bool operator==(const FileState&) const = default;
};

class Fixture {
public:
    // data_file_ is built from app_, so app_ has to stay declared before it. The observer opens
    // without the create flag and after setup_app, so the data file must exist by then.
    Fixture() : data_file_(app_.data_root() / corvanta::commands::kDataFileName) {
        corvanta::commands::setup_app(app_);
        if (sqlite3_open_v2(data_file_.c_str(), &observer_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) std::abort();
    }

    corvanta::testing::FakeApp& app() { return app_; }

    // SQLite changes data_version only for commits made by other connections, so it has to be read
    // through the observer, not the connection the commands use.
    FileState state() {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(observer_, "PRAGMA data_version", -1, &statement, nullptr);
        sqlite3_step(statement);
        const std::int64_t version = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        // Zeroed first, so a missing -wal file reads as size and time 0, and its later appearance
        // counts as a change.
        struct stat db {}, wal {};
        stat(data_file_.c_str(), &db);
        stat((data_file_.native() + "-wal").c_str(), &wal);
        return {version, db.st_size, wal.st_size, db.st_mtim.tv_sec * 1'000'000'000 + db.st_mtim.tv_nsec,
                wal.st_mtim.tv_sec * 1'000'000'000 + wal.st_mtim.tv_nsec};
    }

    // Keeps list commands fast however many records the accepted inputs have created.
    void empty_tables_now_and_then() {
        // Counts before testing, so the first emptying comes on run 4096, not on the first run.
        if (++runs_ % 4096 != 0) return;
        sqlite3_exec(observer_,
                     "DELETE FROM trials; DELETE FROM sessions; DELETE FROM protocols; DELETE FROM patients; "
                     "DELETE FROM settings;",
                     nullptr, nullptr, nullptr);
    }

private:
    corvanta::testing::FakeApp app_;
    std::filesystem::path data_file_;
    sqlite3* observer_ = nullptr;
    std::uint64_t runs_ = 0;
};

// Commands whose bodies write wherever their arguments point, or erase the data: only their
// refusals are dispatched.
bool body_must_not_run(std::string_view command) {
    return command == "backup_database" || command == "restore_database" || command == "erase_all_data" ||
           command == "save_binary_file" || command == "set_data_location";
}

// Told apart by the text of the reply, including the JSON string's opening quote. Other failures
// are not refusals and may have written to the file.
bool is_argument_refusal(const Reply& reply) {
    return !reply.ok && (reply.json.starts_with("\"invalid args `") || reply.json.starts_with("\"state not managed"));
}

void check_reply_is_json(const Reply& reply, std::string_view command) {
    try {
        const auto value = corvanta::json::parse(reply.json);
        if (!reply.ok && value.kind != corvanta::json::Kind::String) fail("error reply is not a string", command, reply.json);
    } catch (const corvanta::json::ReadError& error) {
        fail("reply is not JSON", command, reply.json);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built on the first input and kept for the whole process, so records made by one input are
    // still there for the next.
    static Fixture fixture;
    if (size == 0) return 0;
    const auto names = corvanta::commands::command_names();
    // The modulo makes every first byte valid: with 10 names, byte 13 picks index 3. The rest of
    // the input, possibly empty, is the argument text.
    const std::string_view command = names[data[0] % names.size()];
    const std::string_view args(reinterpret_cast<const char*>(data + 1), size - 1);

    fixture.empty_tables_now_and_then();
    // Taken after the tables may have been emptied; otherwise that write would show up as a change
    // made by the command.
    const FileState before = fixture.state();
    std::optional<Reply> reply;
    if (body_must_not_run(command)) {
        const auto checked = corvanta::commands::check_arguments(fixture.app(), command, args);
        if (!checked) fail("command not handled", command, "");
        // Accepted arguments stop here, so the body of such a command never runs. Refused ones go
        // on to dispatch, which must give the very same reply as the check.
        if (checked->ok) return 0;
        reply = corvanta::commands::dispatch(fixture.app(), command, args);
        if (!reply || reply->ok || reply->json != checked->json) fail("refusal differs from the check", command, args);
    } else {
        reply = corvanta::commands::dispatch(fixture.app(), command, args);
        if (!reply) fail("command not handled", command, "");
    }
    check_reply_is_json(*reply, command);
    if (is_argument_refusal(*reply) && !(fixture.state() == before)) {
        fail("refused arguments changed the data file", command, reply->json);
    }
    return 0;
}
