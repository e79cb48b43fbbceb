/*
 * Carries trial records between JSON input, the trials table and JSON output, and closes a session
 * together with its trials. Input passes through one field table into Trial values, which
 * complete_session_tx() inserts before it marks the session finished and commits.
 * get_session_with_trials() reads the rows back, and the write_json() overloads serialize them.
 * The field table, the SQL columns, the row reader and the writer name their fields separately, so
 * a change to Trial has to be carried through all of them.
 */
#include "db/trials.h"

#include "db/rows.h"

namespace corvanta::db {

namespace {

// The id is not in the column list, so an id that came in with the JSON is not stored.
// Placeholders ?1 to ?10 follow the column order and must agree with the bind() numbers in
// complete_session_tx().
constexpr const char* kInsert =
    "INSERT INTO trials (session_id, trial_index, is_catch, stim_json, onset_ts_ms, response_key, rt_ms, "
    "outcome, frame_drops, extra_json) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
// The status condition lets a session be finished once: after it has left 'in_progress' the update
// matches no row, which complete_session_tx() notices through the change count.
constexpr const char* kFinish =
    "UPDATE sessions SET status = ?2, completed_at = ?3, summary_json = ?4 "
    "WHERE id = ?1 AND status = 'in_progress'";
constexpr const char* kSelectForSession = "SELECT * FROM trials WHERE session_id = ?1 ORDER BY trial_index";

using Field = json::FieldSpec<Trial>;

// The order is part of the input format, because read_struct() matches an array by position:
// [null, "s1", 0, false, ...] leaves id empty, then sets session_id, trial_index and is_catch. The
// Empty entries are the std::optional members; their readers are skipped on null, so plain ones
// such as read_f64() suffice.
const std::vector<Field>& input_fields() {
    static const std::vector<Field> fields{
        {"id", Field::Absent::Empty, [](Trial& t, const json::Value& v) { t.id = json::read_i64(v); }},
        {"session_id", Field::Absent::Refuse,
         [](Trial& t, const json::Value& v) { t.session_id = json::read_string(v); }},
        {"trial_index", Field::Absent::Refuse,
         [](Trial& t, const json::Value& v) { t.trial_index = json::read_i64(v); }},
        {"is_catch", Field::Absent::Refuse, [](Trial& t, const json::Value& v) { t.is_catch = json::read_bool(v); }},
        {"stim_json", Field::Absent::Refuse,
         [](Trial& t, const json::Value& v) { t.stim_json = json::read_string(v); }},
        {"onset_ts_ms", Field::Absent::Empty,
         [](Trial& t, const json::Value& v) { t.onset_ts_ms = json::read_f64(v); }},
        {"response_key", Field::Absent::Empty,
         [](Trial& t, const json::Value& v) { t.response_key = json::read_string(v); }},
        {"rt_ms", Field::Absent::Empty, [](Trial& t, const json::Value& v) { t.rt_ms = json::read_f64(v); }},
        {"outcome", Field::Absent::Refuse, [](Trial& t, const json::Value& v) { t.outcome = json::read_string(v); }},
        {"frame_drops", Field::Absent::Refuse,
         [](Trial& t, const json::Value& v) { t.frame_drops = json::read_i64(v); }},
        {"extra_json", Field::Absent::Empty,
         [](Trial& t, const json::Value& v) { t.extra_json = json::read_string(v); }},
    };
    return fields;
}

}  // namespace

Trial read_trial(const json::Value& value) { return json::read_struct(value, "Trial", input_fields()); }

// A ReadError from an element passes through unchanged, so its text does not tell which element
// was refused.
std::vector<Trial> read_trials(const json::Value& value) { return json::read_array<Trial>(value, read_trial); }

Trial trial_from_row(const Statement& row) {
    Trial t;
    t.id = row.integer("id");
    t.session_id = row.text("session_id");
    t.trial_index = row.integer("trial_index");
    t.is_catch = row.flag("is_catch");
    t.stim_json = row.text("stim_json");
    t.onset_ts_ms = row.optional_real("onset_ts_ms");
    t.response_key = row.optional_text("response_key");
    t.rt_ms = row.optional_real("rt_ms");
    t.outcome = row.text("outcome");
    t.frame_drops = row.integer("frame_drops");
    t.extra_json = row.optional_text("extra_json");
    return t;
}

void write_json(json::Writer& out, const Trial& t) {
    out.begin_object();
    out.key("id");
    // The id may be empty, and integer() takes a plain number, so the choice is made here; either
    // branch writes the one value that the key needs.
    if (t.id) out.integer(*t.id);
    else out.null();
    out.key("session_id").string(t.session_id);
    out.key("trial_index").integer(t.trial_index);
    out.key("is_catch").boolean(t.is_catch);
    out.key("stim_json").string(t.stim_json);
    out.key("onset_ts_ms").number(t.onset_ts_ms);
    out.key("response_key").string(t.response_key);
    out.key("rt_ms").number(t.rt_ms);
    out.key("outcome").string(t.outcome);
    out.key("frame_drops").integer(t.frame_drops);
    out.key("extra_json").string(t.extra_json);
    out.end_object();
}

std::string to_json(const Trial& trial) { return record_to_json(trial); }

void write_json(json::Writer& out, const SessionWithTrials& s) {
    out.begin_object();
    // Writes into the object already open, so the session's members and "trials" end up side by
    // side on one level.
    write_members(out, s.session);
    out.key("trials").begin_array();
    for (const Trial& trial : s.trials) write_json(out, trial);
    out.end_array();
    out.end_object();
}

std::string to_json(const SessionWithTrials& session) {
    json::Writer out;
    // A size estimate that saves regrowth, not a limit: 10 trials reserve 2048 + 3200 = 5248
    // bytes.
    out.reserve(2048 + session.trials.size() * 320);
    write_json(out, session);
    return out.take();
}

// The status is checked before the database is touched. Trials are stored under the session_id
// argument; the session_id inside each Trial is ignored.
Session complete_session_tx(Connection& connection, std::string_view session_id, const std::vector<Trial>& trials,
                            std::string_view summary_json, std::string_view status, const Clock& clock) {
    if (status != "completed" && status != "aborted")
        throw AppError::invalid_input("bad session status " + std::string(status));

    Transaction transaction(connection, "BEGIN DEFERRED");
    {
        Statement insert(connection, kInsert);
        for (const Trial& t : trials) {
            // SQLite takes new bindings on a statement that has run only after a reset, so this
            // comes before the binds.
            insert.reset();
            insert.bind(1, session_id)
                .bind(2, t.trial_index)
                .bind(3, t.is_catch)
                .bind(4, t.stim_json)
                .bind(5, t.onset_ts_ms)
                .bind(6, t.response_key)
                .bind(7, t.rt_ms)
                .bind(8, t.outcome)
                .bind(9, t.frame_drops)
                .bind(10, t.extra_json);
            insert.run();
        }
    }

    const std::string completed_at = format_time_text(clock());
    Statement finish(connection, kFinish);
    finish.bind(1, session_id).bind(2, status).bind(3, completed_at).bind(4, summary_json);
    finish.run();
    // Zero changes means an unknown id or a session no longer in progress. Read the count directly
    // after the update, before another statement replaces it; throwing here skips commit(), so the
    // inserts above are not kept.
    if (connection.changes() == 0)
        throw AppError::invalid_input("session " + std::string(session_id) + " was not found or is already finalized");
    transaction.commit();
    // Runs after the commit, so an error while re-reading does not undo the completion.
    return fetch_session(connection, session_id);
}

SessionWithTrials get_session_with_trials(Connection& connection, std::string_view id) {
    SessionWithTrials result{fetch_session(connection, id), {}};
    Statement statement(connection, kSelectForSession);
    statement.bind(1, id);
    result.trials = collect_rows(statement, trial_from_row);
    return result;
}

}  // namespace corvanta::db
