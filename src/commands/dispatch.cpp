#include "commands/dispatch.h"

#include <array>
#include <functional>
#include <tuple>
#include <type_traits>

#include "commands/arguments.h"
#include "commands/data_location.h"
#include "commands/file_saving.h"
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
using Read = std::function<Body(Arguments&)>;

struct Entry {
    Read read;
    std::string_view byte_array_key;  // read straight into bytes while the text is parsed
};

struct Command {
    std::string_view name;
    Entry entry;
};

constexpr const char* kNull = "null";

// Argument readers, one for each kind of the command table.
struct Text {
    std::string_view key;
    std::string operator()(Arguments& args) const { return args.required_string(key); }
};
struct OptionalText {
    std::string_view key;
    std::optional<std::string> operator()(Arguments& args) const { return args.optional_string(key); }
};
struct Flag {
    std::string_view key;
    bool operator()(Arguments& args) const { return args.flag(key); }
};
struct Bytes {
    std::string_view key;
    std::vector<std::uint8_t> operator()(Arguments& args) const { return args.byte_array(key); }
};
template <auto read>
struct Input {
    std::string_view key;
    auto operator()(Arguments& args) const { return args.structured(key, read); }
};
struct App {
    shell::AppHandle* operator()(Arguments& args) const { return &args.app(); }
};
struct Database {
    DbState operator()(Arguments& args) const { return args.db(); }
};

// What the body hands on for a value read: the value itself, or what the handle points to.
template <typename T>
const T& pass(const T& value) {
    return value;
}
db::Db& pass(const DbState& db) { return *db; }
shell::AppHandle& pass(shell::AppHandle* app) { return *app; }

// Results as the reply's JSON.
struct RawJson {
    std::string text;
};
std::string answer(const RawJson& json) { return json.text; }
std::string answer(const std::string& text) { return json::quote(text); }
std::string answer(const std::optional<std::string>& text) { return text ? json::quote(*text) : kNull; }
template <typename Record>
std::string answer(const Record& record) {
    return db::to_json(record);
}

std::string_view bytes_key(const Bytes& reader) { return reader.key; }
template <typename Reader>
std::string_view bytes_key(const Reader&) {
    return {};
}
template <typename... Readers>
std::string_view byte_array_key(const Readers&... readers) {
    std::string_view key;
    ((key = key.empty() ? bytes_key(readers) : key), ...);
    return key;
}

// Calls `call` with every value read, then answers its result as JSON, or null when it has none.
template <typename Call, typename Values>
std::string call_with(const Call& call, const Values& values) {
    auto invoke = [&] { return std::apply([&](const auto&... v) { return call(pass(v)...); }, values); };
    if constexpr (std::is_void_v<decltype(invoke())>) {
        invoke();
        return kNull;
    } else {
        return answer(invoke());
    }
}

// Runs `work` on the connection while holding the mutex; what it returns is answered by the
// caller after the release.
template <typename Work>
auto locked(db::Db& db, Work work) {
    auto guard = db.lock();
    return work(guard.connection());
}

// A command on the store: the database state, then `readers` in table order. The body runs
// `store_call` on the connection under the lock.
template <typename StoreCall, typename... Readers>
Entry on_store(StoreCall store_call, Readers... readers) {
    return {[=](Arguments& args) -> Body {
                DbState db = args.db();
                // A braced list is evaluated in order: the arguments are read in table order.
                auto values = std::tuple{readers(args)...};
                return [db, store_call, values = std::move(values)] {
                    return call_with(
                        [&](const auto&... v) {
                            return locked(*db, [&](db::Connection& c) { return store_call(c, v...); });
                        },
                        values);
                };
            },
            byte_array_key(readers...)};
}

template <typename StoreCall, typename... Readers>
using StoreResult =
    std::invoke_result_t<StoreCall, db::Connection&, const std::invoke_result_t<Readers, Arguments&>&...>;

// A store read that answers its record (or list, or optional value) as JSON.
template <typename StoreCall, typename... Readers>
Entry query(StoreCall store_call, Readers... readers) {
    static_assert(!std::is_void_v<StoreResult<StoreCall, Readers...>>);
    return on_store(store_call, readers...);
}

// A store change that answers null.
template <typename StoreCall, typename... Readers>
Entry action(StoreCall store_call, Readers... readers) {
    static_assert(std::is_void_v<StoreResult<StoreCall, Readers...>>);
    return on_store(store_call, readers...);
}

// A command on files and the data folder, which locks the database itself when it needs it;
// `readers` name every argument, `App{}` and `Database{}` included.
template <typename Call, typename... Readers>
Entry file_command(Call call, Readers... readers) {
    return {[=](Arguments& args) -> Body {
                auto values = std::tuple{readers(args)...};
                return [call, values = std::move(values)] { return call_with(call, values); };
            },
            byte_array_key(readers...)};
}

// The two store calls that take a clock, on the system's.
db::Session create_session(db::Connection& c, const db::SessionInput& input) { return db::create_session(c, input); }
db::Session complete_session(db::Connection& c, std::string_view session_id, const std::vector<db::Trial>& trials,
                             std::string_view summary_json, std::string_view status) {
    return db::complete_session_tx(c, session_id, trials, summary_json, status);
}

const std::array<Command, 27> kCommands{{
    {"get_patient", query(db::fetch_patient, Text{"id"})},
    {"list_patients", query(db::query_patients, Flag{"includeArchived"})},
    {"create_patient", query(db::insert_patient, Input<db::read_patient_input>{"input"})},
    {"update_patient", query(db::update_patient_row, Text{"id"}, Input<db::read_patient_input>{"input"})},
    {"archive_patient", action(db::set_patient_archived, Text{"id"}, Flag{"archived"})},
    {"get_setting", query(db::read_setting, Text{"key"})},
    {"set_setting", action(db::set_setting, Text{"key"}, Text{"valueJson"})},
    {"reset_settings", action(db::reset_settings)},
    {"get_protocol", query(db::fetch_protocol, Text{"id"})},
    {"list_protocols", query(db::list_protocols)},
    {"save_protocol", query(db::save_protocol, OptionalText{"id"}, Input<db::read_protocol_input>{"input"})},
    {"archive_protocol", action(db::archive_protocol, Text{"id"})},
    {"seed_builtin_protocols", action(db::seed_builtin_protocols, Input<db::read_builtin_protocol_defs>{"defs"})},
    {"create_session", query(create_session, Input<db::read_session_input>{"input"})},
    {"complete_session", query(complete_session, Text{"sessionId"}, Input<db::read_trials>{"trials"},
                               Text{"summaryJson"}, Text{"status"})},
    {"discard_session", action(db::discard_session, Text{"sessionId"})},
    // The summary is checked before the lock is taken.
    {"refresh_session_summary", {[](Arguments& args) -> Body {
         DbState db = args.db();
         std::string session_id = args.required_string("sessionId");
         std::string summary_json = args.required_string("summaryJson");
         return [=] {
             db::check_summary_json(summary_json);
             locked(*db, [&](db::Connection& c) { db::refresh_session_summary(c, session_id, summary_json); });
             return std::string(kNull);
         };
     },
     {}}},
    {"list_sessions_for_patient", query(db::list_sessions_for_patient, Text{"patientId"})},
    {"list_all_sessions", query([](db::Connection& c) { return RawJson{db::list_all_sessions_json(c)}; })},
    {"get_session_with_trials", query(db::get_session_with_trials, Text{"id"})},
    {"find_comparison_session", query(db::find_comparison, Text{"patientId"}, Text{"testType"}, Text{"label"},
                                      OptionalText{"excludeSession"}, OptionalText{"before"})},
    {"backup_database", file_command(backup_database, App{}, Database{}, Text{"dest"})},
    {"restore_database", file_command(restore_database, App{}, Database{}, Text{"src"})},
    {"erase_all_data", file_command(erase_all_data, App{}, Database{}, Text{"confirmation"})},
    {"save_binary_file", file_command(save_binary_file, App{}, Text{"path"}, Bytes{"contents"})},
    {"get_data_file_path", file_command(get_data_file_path, App{})},
    {"set_data_location", file_command(set_data_location, App{}, Database{}, Text{"destDir"})},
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
        Arguments args(app, command->name, args_json, command->entry.byte_array_key);
        Body body = command->entry.read(args);
        args.require_parsed();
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
