/*
 * Stores test sessions in the sessions table and turns them into records and JSON. kColumns ties
 * column names to Session members and drives both row reading and JSON writing, while input_fields
 * describes how a SessionInput is read. Functions that return sessions build them with
 * session_from_row; list_all_sessions_json skips the records and formats rows itself, so a change
 * to the JSON form has to be made there too. The rules on which status may be deleted or updated
 * sit in the SQL, not in the C++ code.
 */
#include "db/sessions.h"

#include <atomic>
#include <variant>

#include "db/ids.h"
#include "db/rows.h"

namespace corvanta::db {

namespace {

// SELECT * does not depend on the table's column order, because values are looked up by column
// name.
constexpr const char* kSelectById = "SELECT * FROM sessions WHERE id = ?1";
// An aggregate without GROUP BY yields one row even for an empty table, with NULL as its value.
constexpr const char* kSelectLatestStart = "SELECT MAX(started_at) FROM sessions";
// completed_at, status and summary_json are not listed, so a new row gets the table's defaults for
// them.
constexpr const char* kInsert =
    "INSERT INTO sessions (id, patient_id, protocol_id, protocol_snapshot_json, test_type, session_label, "
    "rng_seed, started_at, calibration_json, environment_json, readiness_json) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
constexpr const char* kSelectAll = "SELECT * FROM sessions ORDER BY started_at DESC";
constexpr const char* kSelectForPatient = "SELECT * FROM sessions WHERE patient_id = ?1 ORDER BY started_at DESC";
// Without COALESCE a null ?4 would make the id comparison NULL and drop every row. A null ?5
// switches the time bound off. started_at is compared as text, which is why start times must sort
// correctly as text.
constexpr const char* kSelectComparison =
    "SELECT * FROM sessions "
    "WHERE patient_id = ?1 AND test_type = ?2 AND session_label = ?3 "
    "AND status = 'completed' AND id != COALESCE(?4, '') "
    "AND (?5 IS NULL OR started_at < ?5) "
    "ORDER BY started_at DESC LIMIT 1";
// The status test is part of the DELETE itself, so no change of status can slip in between a check
// and the deletion.
constexpr const char* kDiscard = "DELETE FROM sessions WHERE id = ?1 AND status = 'in_progress'";
// The opposite condition to kDiscard: a session still in progress keeps its summary untouched.
constexpr const char* kRefreshSummary =
    "UPDATE sessions SET summary_json = ?2 WHERE id = ?1 AND status != 'in_progress'";

using Field = json::FieldSpec<SessionInput>;

// Taking the member pointer as a template argument yields a plain function per member, which can
// stand directly in the field table.
template <std::string SessionInput::*member>
void read_text(SessionInput& s, const json::Value& v) {
    s.*member = json::read_string(v);
}

template <std::optional<std::string> SessionInput::*member>
void read_optional_text(SessionInput& s, const json::Value& v) {
    s.*member = json::read_string(v);
}

// The table is built on the first call, with thread-safe initialisation, and lives until the
// program ends, so the returned reference stays valid. Its nine entries match the nine elements of
// the array form.
const std::vector<Field>& input_fields() {
    static const std::vector<Field> fields{
        {"patient_id", Field::Absent::Refuse, read_text<&SessionInput::patient_id>},
        {"protocol_id", Field::Absent::Empty, read_optional_text<&SessionInput::protocol_id>},
        {"protocol_snapshot_json", Field::Absent::Refuse, read_text<&SessionInput::protocol_snapshot_json>},
        {"test_type", Field::Absent::Refuse, read_text<&SessionInput::test_type>},
        {"session_label", Field::Absent::Refuse, read_text<&SessionInput::session_label>},
        {"rng_seed", Field::Absent::Refuse,
         [](SessionInput& s, const json::Value& v) { s.rng_seed = json::read_i64(v); }},
        {"calibration_json", Field::Absent::Refuse, read_text<&SessionInput::calibration_json>},
        {"environment_json", Field::Absent::Empty, read_optional_text<&SessionInput::environment_json>},
        {"readiness_json", Field::Absent::Empty, read_optional_text<&SessionInput::readiness_json>},
    };
    return fields;
}

// The columns of a session in the order of its JSON record.
using SessionColumn = Column<Session>;
// Reordering the entries reorders the JSON members. Pointers to members inherited from
// SessionInput convert to Session member pointers here, so later type tests have to name Session.
const SessionColumn kColumns[] = {
    {"id", &Session::id},
    {"patient_id", &Session::patient_id},
    {"protocol_id", &Session::protocol_id},
    {"protocol_snapshot_json", &Session::protocol_snapshot_json},
    {"test_type", &Session::test_type},
    {"session_label", &Session::session_label},
    {"rng_seed", &Session::rng_seed},
    {"started_at", &Session::started_at},
    {"completed_at", &Session::completed_at},
    {"status", &Session::status},
    {"calibration_json", &Session::calibration_json},
    {"environment_json", &Session::environment_json},
    {"summary_json", &Session::summary_json},
    {"readiness_json", &Session::readiness_json},
};

}  // namespace

SessionInput read_session_input(const json::Value& value) {
    return json::read_struct(value, "SessionInput", input_fields());
}

// The statement must stand on a row, that is, its last step() returned true.
Session session_from_row(const Statement& row) { return record_from_row(row, kColumns); }

void write_members(json::Writer& out, const Session& s) { write_record_members(out, s, kColumns); }

void write_json(json::Writer& out, const Session& session) { write_record(out, session, kColumns); }

std::string to_json(const Session& session) { return record_to_json(session); }

// 2048 is a guess at the bytes per session; it affects only the first reservation, not the result.
std::string to_json(const std::vector<Session>& sessions) { return list_to_json(sessions, 2048); }

std::string to_json(const std::optional<Session>& session) { return session ? to_json(*session) : "null"; }

// The start time is chosen from one query and stored by another, so it sorts last only if no other
// writer inserts a session between the two.
Session create_session(Connection& connection, const SessionInput& input, const Clock& clock) {
    const std::string id = new_uuid_v4();
    const std::string now = format_time_text(clock());

    std::optional<std::string> latest;
    {
        // The inner scope ends the query before the insert is prepared.
        Statement statement(connection, kSelectLatestStart);
        // The result column has no alias, so it goes by its expression text; this string must
        // match the one in kSelectLatestStart. On an empty table the value is NULL and `latest`
        // stays empty.
        if (statement.step()) latest = statement.optional_text("MAX(started_at)");
    }
    // If the stored maximum is 2024-05-01T10:00:00+00:00 and the clock gives 09:59:00 that day,
    // the session starts at 10:00:00.001.
    const std::string started_at = next_start_time(latest, now);

    Statement insert(connection, kInsert);
    // The positions follow ?1 to ?11 in kInsert; a column added there needs its bind here.
    insert.bind(1, id)
        .bind(2, input.patient_id)
        .bind(3, input.protocol_id)
        .bind(4, input.protocol_snapshot_json)
        .bind(5, input.test_type)
        .bind(6, input.session_label)
        .bind(7, input.rng_seed)
        .bind(8, started_at)
        .bind(9, input.calibration_json)
        .bind(10, input.environment_json)
        .bind(11, input.readiness_json);
    insert.run();
    // Reading the row back fills in the members that the insert left to the table.
    return fetch_session(connection, id);
}

Session fetch_session(Connection& connection, std::string_view id) {
    Statement statement(connection, kSelectById);
    statement.bind(1, id);
    // A missing id is an error here, whereas the list functions return an empty vector and
    // find_comparison returns nullopt.
    if (!statement.step()) throw AppError::not_found("session " + std::string(id));
    return session_from_row(statement);
}

std::vector<Session> list_all_sessions(Connection& connection) {
    Statement statement(connection, kSelectAll);
    return collect_rows(statement, session_from_row);
}

// Key texts and column positions are worked out before the loop, and rows are then appended to a
// single buffer. kColumns has no bool member; one would fall into the text branch below and would
// need a branch of its own.
std::string list_all_sessions_json(Connection& connection) {
    // What goes before each value: the separator and the key.
    static const std::vector<std::string> prefixes = [] {
        std::vector<std::string> out;
        // The first prefix opens the object, giving {"id": and then ,"patient_id": and so on, so
        // the row loop needs no separator logic for members.
        for (const SessionColumn& column : kColumns) out.push_back((out.empty() ? "{" : ",") + json::quote(column.name) + ":");
        return out;
    }();
    Statement statement(connection, kSelectAll);
    int index[std::size(kColumns)];
    // Positions come from the prepared statement because the table's column order may differ from
    // that of kColumns.
    for (std::size_t c = 0; c < std::size(kColumns); ++c) index[c] = statement.column_index(kColumns[c].name);

    // Start at the size of the last reply, so a long list is not copied while it grows.
    static std::atomic<std::size_t> last_size{4096};
    std::string out;
    // Calls share last_size, but it is only a hint: a stale value costs a reallocation or some
    // spare memory, so relaxed ordering is enough.
    out.reserve(last_size.load(std::memory_order_relaxed) + 4096);
    out.push_back('[');
    auto append_text = [&](std::size_t c, std::string_view text) {
        // The text view is fetched unchecked, so UTF-8 is tested here, during quoting, in a single
        // pass over the text.
        if (!json::append_quoted_utf8(out, text)) statement.throw_not_utf8(index[c], kColumns[c].name);
    };
    bool first = true;
    while (statement.step()) {
        if (!first) out.push_back(',');
        first = false;
        for (std::size_t c = 0; c < std::size(kColumns); ++c) {
            out += prefixes[c];
            const SessionColumn::Member& member = kColumns[c].member;
            // The order of the tests matters: integers first, then null for optional members only.
            // A NULL in a required text column is not written as null but goes on to the text
            // branch.
            if (std::holds_alternative<std::int64_t Session::*>(member)) {
                out += std::to_string(statement.integer_at(index[c], kColumns[c].name));
            } else if (std::holds_alternative<std::optional<std::string> Session::*>(member) &&
                       statement.is_null(index[c])) {
                out += "null";
            } else {
                append_text(c, statement.unchecked_text_view(index[c], kColumns[c].name));
            }
        }
        out.push_back('}');
    }
    out.push_back(']');
    // Reached only when all rows were written; an exception leaves the earlier hint in place.
    last_size.store(out.size(), std::memory_order_relaxed);
    return out;
}

std::vector<Session> list_sessions_for_patient(Connection& connection, std::string_view patient_id) {
    Statement statement(connection, kSelectForPatient);
    statement.bind(1, patient_id);
    return collect_rows(statement, session_from_row);
}

std::optional<Session> find_comparison(Connection& connection, std::string_view patient_id,
                                       std::string_view test_type, std::string_view label,
                                       const std::optional<std::string>& exclude_id,
                                       const std::optional<std::string>& before) {
    Statement statement(connection, kSelectComparison);
    statement.bind(1, patient_id).bind(2, test_type).bind(3, label).bind(4, exclude_id).bind(5, before);
    // LIMIT 1 means a single step decides between a match and none.
    if (!statement.step()) return std::nullopt;
    return session_from_row(statement);
}

void discard_session(Connection& connection, std::string_view id) {
    Statement statement(connection, kDiscard);
    statement.bind(1, id);
    statement.run();
}

void check_summary_json(std::string_view summary_json) {
    // syntax_error returns a message only for bad text, so an empty optional means the summary
    // passed.
    if (auto error = json::syntax_error(summary_json))
        throw AppError::invalid_input("summary is not valid JSON: " + *error);
}

void refresh_session_summary(Connection& connection, std::string_view id, std::string_view summary_json) {
    // Checking first means that bad text throws before a statement is prepared, leaving the stored
    // summary as it was.
    check_summary_json(summary_json);
    Statement statement(connection, kRefreshSummary);
    statement.bind(1, id).bind(2, summary_json);
    statement.run();
}

}  // namespace corvanta::db
