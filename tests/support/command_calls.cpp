/*
 * Sends commands to the dispatcher as the page would, then looks at the files and rows they left.
 * Everything goes through call; call_ok adds the expectation of success and passes on the result
 * JSON, from which add_patient and fill_some_data take the ids that later commands need. The SQL
 * helpers open a connection of their own for each call instead of using the app's, so they see
 * what was committed to the file and not what the app still holds in a transaction.
 */
#include "command_calls.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "commands/data_location.h"
#include "commands/startup.h"
#include "json/reader.h"
#include "json/writer.h"

namespace corvanta::testing {

namespace fs = std::filesystem;

namespace {

class OwnConnection {
public:
    explicit OwnConnection(const fs::path& path) {
        // Without SQLITE_OPEN_CREATE a missing file is an error here, so a wrong path cannot pass
        // for an empty database.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // The message belongs to the handle, so it is copied before the close. A failed open
            // can still leave a handle that has to be closed.
            const std::string message = sqlite3_errmsg(db_);
            sqlite3_close(db_);
            throw std::runtime_error("cannot open " + path.string() + ": " + message);
        }
    }
    ~OwnConnection() { sqlite3_close(db_); }

    // Every row of `sql`, each column as text.
    std::vector<std::vector<std::string>> rows(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db_));
        }
        std::vector<std::vector<std::string>> out;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const unsigned char* text = sqlite3_column_text(statement, i);
                // SQLite answers a null pointer for an SQL NULL; "<null>" keeps it apart from an
                // empty string. The text is copied because the pointer dies with the next step.
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "<null>");
            }
            out.push_back(std::move(row));
        }
        // Must come before the destructor runs: sqlite3_close refuses to close a connection that
        // still has a statement.
        sqlite3_finalize(statement);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace

// The FakeApp base is complete by now, so setup_app can already use its folder and state registry.
OpenedApp::OpenedApp() { commands::setup_app(*this); }

commands::Reply call(shell::AppHandle& app, std::string_view command, std::string_view args_json) {
    const auto reply = commands::dispatch(app, command, args_json);
    if (!reply) {
        // Records the failure without stopping the test; the caller goes on with a default Reply.
        ADD_FAILURE() << "command not handled: " << command;
        return {};
    }
    return *reply;
}

std::string call_ok(shell::AppHandle& app, std::string_view command, std::string_view args_json) {
    const commands::Reply reply = call(app, command, args_json);
    EXPECT_TRUE(reply.ok) << command << " failed: " << reply.json;
    return reply.json;
}

std::string error_json(std::string_view text) { return json::quote(text); }

std::string quoted(const fs::path& path) { return json::quote(path.string()); }

// The name is put between the JSON quotes as it is, so pass plain names such as "Ada".
std::string add_patient(shell::AppHandle& app, const std::string& first_name) {
    const std::string patient =
        call_ok(app, "create_patient", R"({"input":{"first_name":")" + first_name + R"(","last_name":"Test"}})");
    return json::parse(patient).find("id")->text;
}

// The order matters: the session needs the patient's id, and its completion needs the session's
// id.
void fill_some_data(shell::AppHandle& app) {
    const std::string patient = add_patient(app, "Ada");
    // valueJson is a string that itself holds JSON, hence the escaped quotes: the command receives
    // {"screenWidthMm":530} as text.
    call_ok(app, "set_setting", R"({"key":"calibration","valueJson":"{\"screenWidthMm\":530}"})");
    call_ok(app, "seed_builtin_protocols", R"({"defs":[["Peripheral","peripheral_rt","{}"]]})");
    const std::string session = call_ok(
        app, "create_session",
        R"({"input":{"patient_id":")" + patient +
            R"(","protocol_snapshot_json":"{}","test_type":"peripheral_rt","session_label":"pre","rng_seed":1,"calibration_json":"{}"}})");
    call_ok(app, "complete_session",
            R"({"sessionId":")" + json::parse(session).find("id")->text +
                R"(","trials":[{"session_id":"x","trial_index":0,"is_catch":false,"stim_json":"{}","outcome":"hit","frame_drops":0}],"summaryJson":"{}","status":"completed"})");
}

// A failed command answers a JSON string, so the comparison includes its opening quote: the prefix
// "cannot" matches a reply that starts with "cannot after that quote. The prefix is compared with
// the escaped form.
void expect_error_prefix(const commands::Reply& reply, const std::string& prefix) {
    EXPECT_FALSE(reply.ok);
    EXPECT_TRUE(reply.json.starts_with("\"" + prefix)) << reply.json;
}

// Replaces existing content. Binary mode keeps line ends as given, and the temporary stream closes
// at the end of the statement, so the file is complete on return.
void write_text(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

void write_pointer(const FakeApp& app, const std::string& text) {
    // FakeApp leaves this folder uncreated, and an ofstream does not make missing folders.
    fs::create_directories(app.data_root());
    write_text(app.data_root() / commands::kDataLocationFileName, text);
}

void exec_sql(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // Unlike OwnConnection, this creates a missing file.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec takes several statements separated by semicolons and stops at the first that
    // fails.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Looks at direct entries only, folders included, in no particular order.
std::vector<fs::path> files_starting_with(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    }
    return found;
}

std::string dump_rows(const fs::path& path) {
    OwnConnection db(path);
    std::string out;
    for (const char* table : {"patients", "protocols", "sessions", "trials", "settings"}) {
        out += std::string("[") + table + "]\n";
        // Fixed table order and rowid order make dumps of equal data equal as text. A row holding
        // 5 and NULL becomes "5|<null>|".
        for (const auto& row : db.rows(std::string("SELECT * FROM ") + table + " ORDER BY rowid")) {
            for (const auto& column : row) out += column + "|";
            out += "\n";
        }
    }
    return out;
}

std::string list_files(const fs::path& folder) {
    std::vector<std::string> entries;
    std::error_code ec;
    // With the error code a missing folder gives an empty listing instead of an exception.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path relative = fs::relative(it->path(), folder);
        // SQLite's shared-memory index changes on reads too; it carries no data.
        if (relative.native().ends_with("-shm")) continue;
        std::string entry = relative.string();
        // Folders are listed without a size, so an added empty folder shows up too; a file of 4096
        // bytes reads "a.db 4096".
        if (it->is_regular_file()) entry += " " + std::to_string(it->file_size());
        entries.push_back(entry);
    }
    // Directory order is unspecified; sorting lets two listings be compared as text.
    std::sort(entries.begin(), entries.end());
    std::string out;
    for (const auto& entry : entries) out += entry + "\n";
    return out;
}

std::vector<std::vector<std::string>> query_rows(const fs::path& path, const std::string& sql) {
    return OwnConnection(path).rows(sql);
}

std::string query_one(const fs::path& path, const std::string& sql) {
    const auto rows = query_rows(path, sql);
    // An SQL NULL comes back as "<null>", so "" means no row or an empty value.
    return rows.empty() || rows[0].empty() ? "" : rows[0][0];
}

}  // namespace corvanta::testing
