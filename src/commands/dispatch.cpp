#include "commands/dispatch.h"

#include <array>
#include <functional>

#include "commands/arguments.h"
#include "commands/maintenance.h"
#include "db/database.h"
#include "db/error.h"
#include "db/patients.h"
#include "db/protocols.h"
#include "db/sessions.h"
#include "db/settings.h"
#include "db/trials.h"
#include "json/writer.h"

namespace corvanta::commands {

namespace {

using DbState = std::shared_ptr<db::Db>;
// A command's body with its arguments already read; it answers the result as JSON text.
using Body = std::function<std::string()>;
// Reads a command's arguments in the order of the table and returns its body.
using Reader = Body (*)(Arguments&);

struct Command {
    std::string_view name;
    Reader read;
};

constexpr const char* kNull = "null";

// Runs `work` on the connection while holding the mutex; what it returns is serialised by the
// caller after the release.
template <typename Work>
auto locked(db::Db& db, Work work) {
    auto guard = db.lock();
    return work(guard.connection());
}

std::string optional_text_json(const std::optional<std::string>& text) {
    return text ? json::quote(*text) : std::string(kNull);
}

const std::array<Command, 27> kCommands{{
    {"get_patient", [](Arguments& args) -> Body {
         DbState db = args.db();
         std::string id = args.required_string("id");
         return [=] { return db::to_json(locked(*db, [&](db::Connection& c) { return db::fetch_patient(c, id); })); };
     }},
    {"list_patients", [](Arguments& args) -> Body {
         DbState db = args.db();
         bool include_archived = args.flag("includeArchived");
         return [=] {
             return db::to_json(locked(*db, [&](db::Connection& c) { return db::query_patients(c, include_archived); }));
         };
     }},
    {"create_patient", [](Arguments& args) -> Body {
         DbState db = args.db();
         db::PatientInput input = args.structured("input", db::read_patient_input);
         return [=] {
             return db::to_json(locked(*db, [&](db::Connection& c) { return db::insert_patient(c, input); }));
         };
     }},
    {"update_patient", [](Arguments& args) -> Body {
         DbState db = args.db();
         std::string id = args.required_string("id");
         db::PatientInput input = args.structured("input", db::read_patient_input);
         return [=] {
             return db::to_json(locked(*db, [&](db::Connection& c) { return db::update_patient_row(c, id, input); }));
         };
     }},
    {"archive_patient", [](Arguments& args) -> Body {
         DbState db = args.db();
         std::string id = args.required_string("id");
         bool archived = args.flag("archived");
         return [=] {
             locked(*db, [&](db::Connection& c) { db::set_patient_archived(c, id, archived); });
             return kNull;
         };
     }},
    {"get_setting", [](Arguments& args) -> Body {
         DbState db = args.db();
         std::string key = args.required_string("key");
         return [=] {
             return optional_text_json(locked(*db, [&](db::Connection& c) { return db::read_setting(c, key); }));
         };
     }},
    {"set_setting", [](Arguments& args) -> Body {
         DbState db = args.db();
         std::string key = args.required_string("key");
         std::string value_json = args.required_string("valueJson");
         return [=] {
             locked(*db, [&](db::Connection& c) { db::set_setting(c, key, value_json); });
             return kNull;
         };
     }},
    {"reset_settings", [](Arguments& args) -> Body {
         DbState db = args.db();
         return [=] {
             locked(*db, [](db::Connection& c) { db::reset_settings(c); });
             return kNull;
         };
     }},
    {"get_protocol", [](Arguments& args) -> Body {
         DbState db = args.db();
         std::string id = args.required_string("id");
         return [=] { return db::to_json(locked(*db, [&](db::Connection& c) { return db::fetch_protocol(c, id); })); };
     }},
    {"list_protocols", [](Arguments& args) -> Body {
         DbState db = args.db();
         return [=] { return db::to_json(locked(*db, [](db::Connection& c) { return db::list_protocols(c); })); };
     }},
    {"save_protocol", [](Arguments& args) -> Body {
         DbState db = args.db();
         std::optional<std::string> id = args.optional_string("id");
         db::ProtocolInput input = args.structured("input", db::read_protocol_input);
         return [=] {
             return db::to_json(locked(*db, [&](db::Connection& c) { return db::save_protocol(c, id, input); }));
         };
     }},
    {"archive_protocol", [](Arguments& args) -> Body {
         DbState db = args.db();
         std::string id = args.required_string("id");
         return [=] {
             locked(*db, [&](db::Connection& c) { db::archive_protocol(c, id); });
             return kNull;
         };
     }},
    {"seed_builtin_protocols", [](Arguments& args) -> Body {
         DbState db = args.db();
         std::vector<db::BuiltinProtocolDef> defs = args.structured("defs", db::read_builtin_protocol_defs);
         return [=] {
             locked(*db, [&](db::Connection& c) { db::seed_builtin_protocols(c, defs); });
             return kNull;
         };
     }},
    {"create_session", [](Arguments& args) -> Body {
         DbState db = args.db();
         db::SessionInput input = args.structured("input", db::read_session_input);
         return [=] {
             return db::to_json(locked(*db, [&](db::Connection& c) { return db::create_session(c, input); }));
         };
     }},
    {"complete_session", [](Arguments& args) -> Body {
         DbState db = args.db();
         std::string session_id = args.required_string("sessionId");
         auto trials = std::make_shared<const std::vector<db::Trial>>(args.structured("trials", db::read_trials));
         std::string summary_json = args.required_string("summaryJson");
         std::string status = args.required_string("status");
         return [=] {
             return db::to_json(locked(*db, [&](db::Connection& c) {
                 return db::complete_session_tx(c, session_id, *trials, summary_json, status);
             }));
         };
     }},
    {"discard_session", [](Arguments& args) -> Body {
         DbState db = args.db();
         std::string session_id = args.required_string("sessionId");
         return [=] {
             locked(*db, [&](db::Connection& c) { db::discard_session(c, session_id); });
             return kNull;
         };
     }},
    {"refresh_session_summary", [](Arguments& args) -> Body {
         DbState db = args.db();
         std::string session_id = args.required_string("sessionId");
         std::string summary_json = args.required_string("summaryJson");
         return [=] {
             db::check_summary_json(summary_json);
             locked(*db, [&](db::Connection& c) { db::refresh_session_summary(c, session_id, summary_json); });
             return kNull;
         };
     }},
    {"list_sessions_for_patient", [](Arguments& args) -> Body {
         DbState db = args.db();
         std::string patient_id = args.required_string("patientId");
         return [=] {
             return db::to_json(
                 locked(*db, [&](db::Connection& c) { return db::list_sessions_for_patient(c, patient_id); }));
         };
     }},
    {"list_all_sessions", [](Arguments& args) -> Body {
         DbState db = args.db();
         return [=] { return locked(*db, [](db::Connection& c) { return db::list_all_sessions_json(c); }); };
     }},
    {"get_session_with_trials", [](Arguments& args) -> Body {
         DbState db = args.db();
         std::string id = args.required_string("id");
         return [=] {
             return db::to_json(locked(*db, [&](db::Connection& c) { return db::get_session_with_trials(c, id); }));
         };
     }},
    {"find_comparison_session", [](Arguments& args) -> Body {
         DbState db = args.db();
         std::string patient_id = args.required_string("patientId");
         std::string test_type = args.required_string("testType");
         std::string label = args.required_string("label");
         std::optional<std::string> exclude_session = args.optional_string("excludeSession");
         std::optional<std::string> before = args.optional_string("before");
         return [=] {
             return db::to_json(locked(*db, [&](db::Connection& c) {
                 return db::find_comparison(c, patient_id, test_type, label, exclude_session, before);
             }));
         };
     }},
    {"backup_database", [](Arguments& args) -> Body {
         shell::AppHandle& app = args.app();
         DbState db = args.db();
         std::string dest = args.required_string("dest");
         return [=, &app] {
             backup_database(app, *db, dest);
             return kNull;
         };
     }},
    {"restore_database", [](Arguments& args) -> Body {
         shell::AppHandle& app = args.app();
         DbState db = args.db();
         std::string src = args.required_string("src");
         return [=, &app] {
             restore_database(app, *db, src);
             return kNull;
         };
     }},
    {"erase_all_data", [](Arguments& args) -> Body {
         shell::AppHandle& app = args.app();
         DbState db = args.db();
         std::string confirmation = args.required_string("confirmation");
         return [=, &app] {
             erase_all_data(app, *db, confirmation);
             return kNull;
         };
     }},
    {"save_binary_file", [](Arguments& args) -> Body {
         shell::AppHandle& app = args.app();
         std::string path = args.required_string("path");
         auto contents = std::make_shared<const std::vector<std::uint8_t>>(args.byte_array("contents"));
         return [=, &app] {
             save_binary_file(app, path, *contents);
             return kNull;
         };
     }},
    {"get_data_file_path", [](Arguments& args) -> Body {
         shell::AppHandle& app = args.app();
         return [&app] { return json::quote(get_data_file_path(app)); };
     }},
    {"set_data_location", [](Arguments& args) -> Body {
         shell::AppHandle& app = args.app();
         DbState db = args.db();
         std::string dest_dir = args.required_string("destDir");
         return [=, &app] {
             set_data_location(app, *db, dest_dir);
             return kNull;
         };
     }},
}};

const std::array<std::string_view, kCommands.size()> kCommandNames = [] {
    std::array<std::string_view, kCommands.size()> names{};
    for (std::size_t i = 0; i < kCommands.size(); ++i) names[i] = kCommands[i].name;
    return names;
}();

const Command* find_command(std::string_view name) {
    for (const Command& command : kCommands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

Reply failure(std::string_view text) { return {false, json::quote(text)}; }

// The one boundary where every failure becomes the reply's error text.
std::optional<Reply> handle(shell::AppHandle& app, std::string_view name, std::string_view args_json,
                            bool run_body) noexcept {
    const Command* command = find_command(name);
    if (command == nullptr) return std::nullopt;
    try {
        Arguments args(app, command->name, args_json);
        Body body = command->read(args);
        if (!run_body) return Reply{true, kNull};
        return Reply{true, body()};
    } catch (const ArgumentError& error) {
        return failure(error.what());
    } catch (const db::AppError& error) {
        return Reply{false, error.json()};
    } catch (const std::exception& error) {
        return failure(error.what());
    } catch (...) {
        return failure("unexpected failure");
    }
}

}  // namespace

std::optional<Reply> dispatch(shell::AppHandle& app, std::string_view command, std::string_view args_json) noexcept {
    return handle(app, command, args_json, true);
}

std::optional<Reply> check_arguments(shell::AppHandle& app, std::string_view command,
                                     std::string_view args_json) noexcept {
    return handle(app, command, args_json, false);
}

std::span<const std::string_view> command_names() noexcept { return kCommandNames; }

}  // namespace corvanta::commands
