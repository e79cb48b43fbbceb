/*
 * Checks how a session is completed together with its trials, and how trials are read back from
 * table rows and from JSON. The database tests share a fixture that creates a patient and an
 * in-progress session, complete that session with a fixed clock, and then look at the tables with
 * plain SQL. Where a completion is refused, they check that the stored state is what it was before
 * the call. The reader tests need no database: they feed JSON text to read_trial and read_trials
 * and compare the values or the exact refusal message.
 */
#include "db/trials.h"

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace corvanta::db {
namespace {

using namespace std::chrono;
using testing::read_text;

// A fixed clock lets the stored time be compared as text: 10:00 UTC on 5 March 2026 comes back as
// 2026-03-05T10:00:00+00:00.
TimePoint done_at() { return sys_days{year{2026} / 3 / 5} + hours{10}; }

// Sets the required fields and leaves the optional ones at their defaults. The session_id matches
// no stored session on purpose: completion must file the row under the session passed to it, and
// the foreign key would refuse this value if it were used.
Trial trial(std::int64_t index, std::string outcome = "hit") {
    Trial t;
    t.session_id = "ignored";
    t.trial_index = index;
    t.stim_json = R"({"x":1})";
    t.outcome = std::move(outcome);
    return t;
}

class Trials : public testing::StoreTest {
protected:
    // The base class is constructed before this initializer runs, so its helpers can already
    // insert the patient and then the session that belongs to it.
    Trials() : session(add_session(add_patient())) {}

    // The defaults describe a normal finish, so a test names just what it varies.
    Session complete(const std::vector<Trial>& trials, std::string_view status = "completed",
                     std::string_view summary = R"({"n":1})") {
        return complete_session_tx(conn(), session, trials, summary, status, [] { return done_at(); });
    }
    // Nothing of a failed completion may stay behind.
    void expect_untouched() {
        EXPECT_EQ(scalar("SELECT count(*) FROM trials"), "0");
        // Joining NULL with || gives NULL in SQL, so ifnull turns unset columns into visible text.
        // There is no WHERE clause: the query relies on the fixture's session being the sole row.
        EXPECT_EQ(scalar("SELECT status || '|' || ifnull(completed_at, 'null') || '|' || ifnull(summary_json, 'null') "
                         "FROM sessions"),
                  "in_progress|null|null");
    }
    std::string trial_rows() {
        // Sorting by id in the subquery shows the order of insertion, not the order of
        // trial_index.
        return scalar("SELECT group_concat(trial_index || ':' || session_id, ' ') FROM (SELECT * FROM trials ORDER BY id)");
    }

    std::string session;
};

TEST_F(Trials, CompleteWithNoTrialsFinishesTheSession) {
    const Session s = complete({});
    EXPECT_EQ(s.status, "completed");
    EXPECT_EQ(s.completed_at, "2026-03-05T10:00:00+00:00");
    EXPECT_EQ(s.summary_json, R"({"n":1})");
    const std::string json = to_json(get_session_with_trials(conn(), session));
    std::string expected = to_json(s);
    // The position size() - 1 is that of the closing brace, so the empty trials list becomes the
    // last member of the session's own JSON object.
    expected.insert(expected.size() - 1, R"(,"trials":[])");
    EXPECT_EQ(json, expected);
}

// The status is matched exactly: a capital letter or a trailing space is enough to refuse it, and
// in_progress is no way to finish. The refused calls carry a valid trial, so a row left behind
// would show up.
TEST_F(Trials, AbortedIsAcceptedAndOtherStatusesAreRefusedBeforeWriting) {
    for (const char* status : {"Completed", "done", "", "completed ", "in_progress"}) {
        EXPECT_APP_ERROR(complete({trial(0)}, status), ErrorKind::InvalidInput,
                         std::string("bad session status ") + status);
        expect_untouched();
    }
    EXPECT_EQ(complete({trial(0, "aborted")}, "aborted").status, "aborted");
}

TEST_F(Trials, StoresUnderTheCommandsSessionWithFreshIdsAndReturnsByIndex) {
    Trial a = trial(2);
    // An id or session id set by the caller must not reach the table.
    a.id = 999;
    a.session_id = "someone-else";
    Trial b = trial(0, "false_alarm");
    b.is_catch = true;
    b.onset_ts_ms = 1500.0;
    b.rt_ms = 250.125;
    b.response_key = "Space";
    b.frame_drops = 3;
    b.extra_json = R"({"k":"v"})";
    complete({a, b, trial(1)});
    EXPECT_EQ(trial_rows(), "2:" + session + " 0:" + session + " 1:" + session);  // stored in list order
    EXPECT_EQ(scalar("SELECT count(*) FROM trials WHERE id = 999"), "0");

    // The rows were stored as 2, 0, 1, but loading sorts by trial_index, so b comes first.
    const SessionWithTrials loaded = get_session_with_trials(conn(), session);
    ASSERT_EQ(loaded.trials.size(), 3u);
    EXPECT_EQ(loaded.trials[0].trial_index, 0);
    EXPECT_EQ(loaded.trials[1].trial_index, 1);
    EXPECT_EQ(loaded.trials[2].trial_index, 2);
    const Trial& first = loaded.trials[0];
    // The database chose the id, so it is spliced into the expected text. stim_json and extra_json
    // go out as strings with escaped quotes, not as nested objects.
    EXPECT_EQ(to_json(first), R"({"id":)" + std::to_string(*first.id) + R"(,"session_id":")" + session +
                                  R"(","trial_index":0,"is_catch":true,"stim_json":"{\"x\":1}","onset_ts_ms":1500.0,)"
                                  R"("response_key":"Space","rt_ms":250.125,"outcome":"false_alarm","frame_drops":3,)"
                                  R"("extra_json":"{\"k\":\"v\"}"})");
    // Unset optional fields are written as null, not left out.
    EXPECT_NE(to_json(loaded.trials[1]).find(R"("onset_ts_ms":null,"response_key":null,"rt_ms":null)"),
              std::string::npos);
}

// The third trial repeats index 0 after two good rows went in. The rollback must remove those rows
// and leave the session open, or the second call would fail.
TEST_F(Trials, DuplicateIndexRollsBackEverythingAndACorrectedListStillCompletes) {
    EXPECT_APP_ERROR(complete({trial(0), trial(1), trial(0)}), ErrorKind::Database,
                     "database error: UNIQUE constraint failed: trials.session_id, trials.trial_index");
    expect_untouched();
    EXPECT_EQ(complete({trial(0), trial(1), trial(2)}).status, "completed");
    EXPECT_EQ(scalar("SELECT count(*) FROM trials"), "3");
}

TEST_F(Trials, OutcomeOutsideTheCheckListIsADatabaseError) {
    try {
        complete({trial(0), trial(1, "timeout")});
        ADD_FAILURE();
    } catch (const AppError& e) {
        // With a start position of 0, rfind can match only at the beginning, so this compares the
        // prefix alone.
        EXPECT_EQ(e.text().rfind("database error: CHECK constraint failed", 0), 0u) << e.text();
    }
    expect_untouched();
}

// The kind of error shows the order of the steps: trial rows meet their constraints before the
// session's state is checked. An empty list has no row to fail, so there the session check
// answers.
TEST_F(Trials, FailureOrdersForMissingAndFinishedSessions) {
    // Non-empty list, unknown id: the trial insert fails first.
    EXPECT_APP_ERROR(complete_session_tx(conn(), "nope", {trial(0)}, "{}", "completed"), ErrorKind::Database,
                     "database error: FOREIGN KEY constraint failed");
    EXPECT_APP_ERROR(complete_session_tx(conn(), "nope", {}, "{}", "completed"), ErrorKind::InvalidInput,
                     "session nope was not found or is already finalized");
    expect_untouched();

    complete({trial(0), trial(1)}, "completed", R"({"first":true})");
    const std::string finished = "session " + session + " was not found or is already finalized";
    EXPECT_APP_ERROR(complete({}, "aborted", "{}"), ErrorKind::InvalidInput, finished);
    // Index 0 is already stored for this session, so the insert collides before the finished
    // session is noticed.
    EXPECT_APP_ERROR(complete({trial(0)}), ErrorKind::Database,
                     "database error: UNIQUE constraint failed: trials.session_id, trials.trial_index");
    EXPECT_APP_ERROR(complete({trial(5), trial(6)}), ErrorKind::InvalidInput, finished);  // inserted, then undone
    EXPECT_EQ(scalar("SELECT count(*) FROM trials"), "2");
    const Session s = fetch_session(conn(), session);
    EXPECT_EQ(s.status, "completed");
    EXPECT_EQ(s.summary_json, R"({"first":true})");
}

TEST_F(Trials, RowsReadNonZeroCatchAsTrueAndIntegersAsNumbers) {
    complete({trial(0)});
    // Plain SQL puts in values that complete() would not write, such as 5 for a flag.
    conn().execute("UPDATE trials SET is_catch = 5, onset_ts_ms = 1500, rt_ms = NULL");
    const Trial t = get_session_with_trials(conn(), session).trials.at(0);
    EXPECT_TRUE(t.is_catch);
    EXPECT_EQ(t.onset_ts_ms, 1500.0);
    EXPECT_EQ(t.rt_ms, std::nullopt);
    // The column accepts a blob, so the reader itself has to refuse it as text.
    conn().execute("UPDATE trials SET response_key = x'00'");
    EXPECT_THROW(get_session_with_trials(conn(), session), AppError);
    EXPECT_APP_ERROR(get_session_with_trials(conn(), "nope"), ErrorKind::NotFound, "session nope");
}

TEST(TrialReader, ObjectAndArrayForms) {
    const Trial a = read_text(
        R"({"session_id":"s","trial_index":3,"is_catch":true,"stim_json":"{}","outcome":"hit","frame_drops":0,)"
        R"("onset_ts_ms":1500,"id":null,"other":{}})",
        read_trial);
    EXPECT_TRUE(a.is_catch);
    EXPECT_EQ(a.onset_ts_ms, 1500.0);
    EXPECT_EQ(a.id, std::nullopt);
    EXPECT_EQ(a.rt_ms, std::nullopt);
    // In the array form the position decides the field: id, session_id, trial_index, is_catch,
    // stim_json, onset_ts_ms, response_key, rt_ms, outcome, frame_drops, extra_json.
    const auto list = read_text(R"([[7, "s", 0, false, "{}", 1.5, "KeyA", 300.25, "correct", 2, "{}"]])", read_trials);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, 7);
    EXPECT_EQ(list[0].rt_ms, 300.25);
    EXPECT_EQ(list[0].response_key, "KeyA");
    EXPECT_TRUE(read_text("[]", read_trials).empty());
}

TEST(TrialReader, Refusals) {
    const std::string full = R"("session_id":"s","trial_index":0,"is_catch":false,"stim_json":"{}","outcome":"hit")";
    // Values are checked as they are met and missing fields at the end, so an object with just
    // is_catch 1 complains about the type, not about session_id. A repeated field is refused
    // before its second value is looked at: the second is_catch is also of the wrong type, yet the
    // message says duplicate.
    const std::pair<std::string, const char*> cases[] = {
        {R"([{}])", "missing field `session_id`"},
        {R"([{"session_id":"s","stim_json":"{}"}])", "missing field `trial_index`"},
        {"[{" + full + "}]", "missing field `frame_drops`"},
        {"[{" + full + R"(,"frame_drops":0,"is_catch":1}])", "duplicate field `is_catch`"},
        {R"([{"is_catch":1}])", "invalid type: integer `1`, expected a boolean"},
        {R"([{"trial_index":1.5}])", "invalid type: floating point `1.5`, expected i64"},
        {R"([{"frame_drops":18446744073709551615}])", "invalid value: integer `18446744073709551615`, expected i64"},
        {R"([{"rt_ms":"fast"}])", R"(invalid type: string "fast", expected f64)"},
        {R"([{"id":"x"}])", R"(invalid type: string "x", expected i64)"},
        {R"([{"outcome":null}])", "invalid type: null, expected a string"},
        {R"([[null, "s", 0, false, "{}", null, null, null, "hit", 0]])",
         "invalid length 10, expected struct Trial with 11 elements"},
        {R"([[null, "s", 0, false, "{}", null, null, null, "hit", 0, null, null]])",
         "invalid length 12, expected fewer elements in array"},
        {R"([5])", "invalid type: integer `5`, expected struct Trial"},
        {R"({"trials":[]})", "invalid type: map, expected a sequence"},
        {R"("[]")", R"(invalid type: string "[]", expected a sequence)"},
    };
    for (const auto& [json, message] : cases) EXPECT_THROW_MSG(read_text(json, read_trials), json::ReadError, message);
}

}  // namespace
}  // namespace corvanta::db
