/*
 * Follows sessions from create_session through completion, listing, comparison, summary refresh
 * and discard, on the fixture's store. A session begins as in_progress and finish moves it on
 * through complete_session_tx. The later calls depend on that status: a summary refresh needs a
 * finished session, a discard one still open, and a comparison a completed one. Most tests pass
 * their own clock, because create_session weighs it against the latest stored start to keep start
 * times increasing. Raw SQL plants values that the reading functions must refuse, and the reader
 * tests run without a store.
 */
#include "db/sessions.h"

#include <gtest/gtest.h>

#include "db/trials.h"
#include "store_fixture.h"

namespace corvanta::db {
namespace {

using namespace std::chrono;
using testing::read_text;

TimePoint fixed_now() { return sys_days{year{2026} / 3 / 5} + hours{9} + minutes{41} + seconds{7} + milliseconds{250}; }

class Sessions : public testing::StoreTest {
protected:
    // Sessions refer to a patient by foreign key, so one has to exist before a test creates a
    // session.
    Sessions() : patient(add_patient()) {}

    // Fills the required fields and leaves protocol, environment and readiness null. The negative
    // seed checks that the sign survives storage.
    SessionInput input(std::string label = "pre") {
        SessionInput in;
        in.patient_id = patient;
        in.protocol_snapshot_json = R"({"name":"x"})";
        in.test_type = "central_rt";
        in.session_label = std::move(label);
        in.rng_seed = -7;
        in.calibration_json = "{}";
        return in;
    }
    Session create_at(const std::string& label, TimePoint now) {
        return create_session(conn(), input(label), [now] { return now; });
    }
    void finish(const std::string& id, const char* status = "completed") {
        complete_session_tx(conn(), id, {}, "{}", status);
    }

    std::string patient;
};

TEST_F(Sessions, CreateStoresTheInputAndReturnsTheRecordInColumnOrder) {
    SessionInput in = input("post");
    in.environment_json = R"({"dpr":2})";
    const Session s = create_session(conn(), in, fixed_now);
    EXPECT_EQ(s.started_at, "2026-03-05T09:41:07.250+00:00");
    EXPECT_EQ(s.status, "in_progress");
    // JSON fields go out as strings with their quotes escaped, not as nested objects.
    EXPECT_EQ(to_json(s), R"({"id":")" + s.id + R"(","patient_id":")" + patient +
                              R"(","protocol_id":null,"protocol_snapshot_json":"{\"name\":\"x\"}","test_type":"central_rt",)"
                              R"("session_label":"post","rng_seed":-7,"started_at":"2026-03-05T09:41:07.250+00:00",)"
                              R"("completed_at":null,"status":"in_progress","calibration_json":"{}",)"
                              R"("environment_json":"{\"dpr\":2}","summary_json":null,"readiness_json":null})");
    EXPECT_EQ(to_json(std::optional<Session>{}), "null");
}

TEST_F(Sessions, StartTimesStrictlyIncreaseWhateverTheClockSays) {
    const TimePoint t = fixed_now();
    // Each line builds on the rows before it: the clock counts if it is later than the latest
    // start, else that start plus 1 ms is used.
    EXPECT_EQ(create_at("pre", t).started_at, "2026-03-05T09:41:07.250+00:00");
    EXPECT_EQ(create_at("pre", t).started_at, "2026-03-05T09:41:07.251+00:00");            // same tick
    EXPECT_EQ(create_at("pre", t - hours{1}).started_at, "2026-03-05T09:41:07.252+00:00");  // clock set back
    EXPECT_EQ(create_at("pre", t + seconds{1}).started_at, "2026-03-05T09:41:08.250+00:00");
    std::vector<std::string> order;
    for (const Session& s : list_all_sessions(conn())) order.push_back(s.started_at);
    // Reversed, the list must ascend, which means newest first. All four texts have three fraction
    // digits, so text order is time order.
    EXPECT_TRUE(std::is_sorted(order.rbegin(), order.rend()));
    EXPECT_EQ(order.size(), 4u);
}

TEST_F(Sessions, UnparsableLatestStartFallsBackToNow) {
    create_at("pre", fixed_now());
    // The leading z sorts after digits, so this text looks like the latest start, but no
    // millisecond can be added to a value that does not parse.
    conn().execute("UPDATE sessions SET started_at = 'zzzz restored garbage'");
    EXPECT_EQ(create_at("pre", fixed_now()).started_at, "2026-03-05T09:41:07.250+00:00");
}

TEST_F(Sessions, StartTimesKeepIncreasingPastTheYear2262) {
    const TimePoint later = sys_days{year{2300} / 1 / 1};
    EXPECT_EQ(create_at("pre", later).started_at, "2300-01-01T00:00:00+00:00");
    // The whole second was written without a fraction, and '+' sorts before '.', so the .001 text
    // still comes after it.
    EXPECT_EQ(create_at("pre", later).started_at, "2300-01-01T00:00:00.001+00:00");
    // Back in the present, the next session still continues after the stored time.
    EXPECT_EQ(create_at("pre", fixed_now()).started_at, "2300-01-01T00:00:00.002+00:00");
}

TEST_F(Sessions, ForeignKeysOfPatientAndProtocolAreEnforced) {
    SessionInput in = input();
    in.patient_id = "no-such-patient";
    EXPECT_APP_ERROR(create_session(conn(), in), ErrorKind::Database, "database error: FOREIGN KEY constraint failed");
    in = input();
    in.protocol_id = "no-such-protocol";
    EXPECT_APP_ERROR(create_session(conn(), in), ErrorKind::Database, "database error: FOREIGN KEY constraint failed");
    EXPECT_EQ(scalar("SELECT count(*) FROM sessions"), "0");
    in.protocol_id = add_protocol();
    EXPECT_EQ(create_session(conn(), in).protocol_id, in.protocol_id);
}

TEST_F(Sessions, ListsNewestFirstAndPerPatient) {
    const std::string other = add_patient("Bob", "Other");
    // The clock is the same for a, b and c, so the starts are .250, .251 and .252. The step must
    // count other patients' sessions too, or b would tie with a.
    const Session a = create_at("pre", fixed_now());
    SessionInput in = input();
    in.patient_id = other;
    const Session b = create_session(conn(), in, fixed_now);
    const Session c = create_at("post", fixed_now());
    auto ids = [](const std::vector<Session>& list) {
        std::vector<std::string> out;
        for (const auto& s : list) out.push_back(s.id);
        return out;
    };
    EXPECT_EQ(ids(list_all_sessions(conn())), (std::vector<std::string>{c.id, b.id, a.id}));
    EXPECT_EQ(ids(list_sessions_for_patient(conn(), patient)), (std::vector<std::string>{c.id, a.id}));
    EXPECT_TRUE(list_sessions_for_patient(conn(), "nobody").empty());
    EXPECT_APP_ERROR(fetch_session(conn(), "nope"), ErrorKind::NotFound, "session nope");
}

TEST_F(Sessions, ListingAsJsonMatchesTheRecordsAndChecksColumnsTheSameWay) {
    EXPECT_EQ(list_all_sessions_json(conn()), "[]");
    SessionInput in = input();
    // The stored text already contains backslashes and quotes, so the listing has to escape them a
    // second time.
    in.environment_json = "{\"platform\":\"Linux \\\"x\\\"\\n\"}";
    in.readiness_json = "{\"notes\":\"caf\u00e9 \u8996\u91ce\"}";
    create_session(conn(), in, fixed_now);
    finish(create_at("pre", fixed_now()).id);
    // Both ways of listing must give identical text, for an open row with nulls as well as a
    // finished one.
    EXPECT_EQ(list_all_sessions_json(conn()), to_json(list_all_sessions(conn())));
    // c3 announces a two-byte character and 28 cannot continue it. The cast keeps the value's type
    // as text, so the encoding check fails and not the type check. Only the open row has a null
    // summary.
    conn().execute("UPDATE sessions SET readiness_json = CAST(x'c328' AS TEXT) WHERE summary_json IS NULL");
    EXPECT_APP_ERROR(list_all_sessions_json(conn()), ErrorKind::Database,
                     "database error: Conversion error from type Text at index: 13, name: readiness_json, invalid utf-8 sequence");
    EXPECT_THROW(list_all_sessions(conn()), AppError);
    // Clears the bad text so that the seed is the one bad column left. 1.5 has no integer form, so
    // SQLite keeps it as a real.
    conn().execute("UPDATE sessions SET readiness_json = NULL, rng_seed = 1.5");
    EXPECT_APP_ERROR(list_all_sessions_json(conn()), ErrorKind::Database,
                     "database error: Invalid column type Real at index: 6, name: rng_seed");
}

TEST_F(Sessions, FindComparisonTakesTheLatestEarlierCompletedMatch) {
    const Session old_pre = create_at("pre", fixed_now());
    const Session new_pre = create_at("pre", fixed_now() + minutes{1});
    // This one and the next start later than new_pre, so a search that ignored the status would
    // pick one of them.
    const Session aborted = create_at("pre", fixed_now() + minutes{2});
    const Session open = create_at("pre", fixed_now() + minutes{3});
    const Session post = create_at("post", fixed_now() + minutes{4});
    finish(old_pre.id);
    finish(new_pre.id);
    finish(aborted.id, "aborted");
    finish(post.id);
    auto found = [&](const std::string& label, std::optional<std::string> exclude, std::optional<std::string> before,
                     const std::string& type = "central_rt") {
        auto s = find_comparison(conn(), patient, type, label, exclude, before);
        return s ? s->id : std::string("none");
    };
    EXPECT_EQ(found("pre", std::nullopt, std::nullopt), new_pre.id);
    EXPECT_EQ(found("pre", new_pre.id, std::nullopt), old_pre.id);
    EXPECT_EQ(found("pre", std::nullopt, new_pre.started_at), old_pre.id);  // strictly earlier
    EXPECT_EQ(found("pre", std::nullopt, old_pre.started_at), "none");
    EXPECT_EQ(found("follow_up", std::nullopt, std::nullopt), "none");
    EXPECT_EQ(found("pre", std::nullopt, std::nullopt, "choice_rt"), "none");
    EXPECT_EQ(found("post", std::nullopt, std::nullopt), post.id);
    (void)open;
}

TEST_F(Sessions, DiscardRemovesOnlyInProgressSessions) {
    const Session open = create_at("pre", fixed_now());
    const Session done = create_at("pre", fixed_now());
    finish(done.id);
    // A finished or unknown id is passed over without an error, so the caller gets no sign that
    // nothing was removed.
    discard_session(conn(), done.id);
    discard_session(conn(), "nothing");
    EXPECT_EQ(scalar("SELECT count(*) FROM sessions"), "2");
    discard_session(conn(), open.id);
    EXPECT_EQ(scalar("SELECT group_concat(id) FROM sessions"), done.id);
}

TEST_F(Sessions, RefreshSummaryOnFinishedSessionsOnly) {
    const Session open = create_at("pre", fixed_now());
    const Session done = create_at("pre", fixed_now());
    finish(done.id);
    refresh_session_summary(conn(), done.id, R"( {"meanRt": 250.0} )");
    EXPECT_EQ(fetch_session(conn(), done.id).summary_json, R"( {"meanRt": 250.0} )");
    // The JSON text null is a summary like any other: it is stored as four letters, distinct from
    // a column without a value, and printed in quotes.
    refresh_session_summary(conn(), done.id, "null");
    EXPECT_EQ(fetch_session(conn(), done.id).summary_json, "null");
    EXPECT_NE(to_json(fetch_session(conn(), done.id)).find(R"("summary_json":"null")"), std::string::npos);
    // An open or unknown session is ignored without an error.
    refresh_session_summary(conn(), open.id, "{}");
    refresh_session_summary(conn(), "nothing", "{}");
    EXPECT_EQ(fetch_session(conn(), open.id).summary_json, std::nullopt);
    // Empty, cut off, two values in a row, and a broken literal: the text must be exactly one JSON
    // value.
    for (const char* bad : {"", "{", "{} {}", "nul"}) {
        try {
            refresh_session_summary(conn(), done.id, bad);
            ADD_FAILURE() << bad;
        } catch (const AppError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::InvalidInput);
            EXPECT_EQ(e.text().rfind("summary is not valid JSON: ", 0), 0u) << e.text();
        }
    }
    EXPECT_EQ(fetch_session(conn(), done.id).summary_json, "null");
}

TEST_F(Sessions, RowsWithWrongStorageClassesFailTheRead) {
    const Session s = create_at("pre", fixed_now());
    // Text that looks like a number would be converted on storing into an integer column; 12x does
    // not, so it stays text.
    conn().execute("UPDATE sessions SET rng_seed = '12x'");
    EXPECT_APP_ERROR(fetch_session(conn(), s.id), ErrorKind::Database,
                     "database error: Invalid column type Text at index: 6, name: rng_seed");
}

TEST(SessionInputReader, ObjectAndArrayForms) {
    const SessionInput a = read_text(
        R"({"patient_id":"p","protocol_snapshot_json":"{}","test_type":"t","session_label":"pre","rng_seed":42,)"
        R"("calibration_json":"{}","unknown":[1,2],"protocol_id":null})",
        read_session_input);
    EXPECT_EQ(a.rng_seed, 42);
    EXPECT_EQ(a.protocol_id, std::nullopt);
    // The protocol sits second here and readiness last. The seed is the lowest 64-bit value, which
    // is accepted; one above the highest is refused below.
    const SessionInput b = read_text(R"(["p", "r", "{}", "t", "post", -9223372036854775808, "{}", null, "{\"x\":1}"])",
                                     read_session_input);
    EXPECT_EQ(b.protocol_id, "r");
    EXPECT_EQ(b.rng_seed, INT64_MIN);
    EXPECT_EQ(b.readiness_json, R"({"x":1})");
}

TEST(SessionInputReader, Refusals) {
    // Complete but for the seed, so a case built on it goes wrong in one place.
    const std::string base = R"("patient_id":"p","protocol_snapshot_json":"{}","test_type":"t","session_label":"pre",)"
                             R"("calibration_json":"{}")";
    // A seed in floating form is refused even when its value is whole: 4e1 is reported as 40.0.
    // With several fields missing, patient_id is the one named. An array of eight is refused
    // although readiness, the last entry, may be null.
    const std::pair<std::string, const char*> cases[] = {
        {"{" + base + "}", "missing field `rng_seed`"},
        {R"({"rng_seed": 1})", "missing field `patient_id`"},
        {"{" + base + R"(,"rng_seed":42.0})", "invalid type: floating point `42.0`, expected i64"},
        {"{" + base + R"(,"rng_seed":4e1})", "invalid type: floating point `40.0`, expected i64"},
        {"{" + base + R"(,"rng_seed":"42"})", R"(invalid type: string "42", expected i64)"},
        {"{" + base + R"(,"rng_seed":9223372036854775808})", "invalid value: integer `9223372036854775808`, expected i64"},
        {"{" + base + R"(,"rng_seed":1,"test_type":"u"})", "duplicate field `test_type`"},
        {"{" + base + R"(,"rng_seed":1,"protocol_id":5})", "invalid type: integer `5`, expected a string"},
        {R"({"patient_id":null})", "invalid type: null, expected a string"},
        {R"(["p", null, "{}", "t", "pre", 1, "{}", null])", "invalid length 8, expected struct SessionInput with 9 elements"},
        {R"(["p", null, "{}", "t", "pre", 1, "{}", null, null, null])",
         "invalid length 10, expected fewer elements in array"},
        {"true", "invalid type: boolean `true`, expected struct SessionInput"},
    };
    for (const auto& [json, message] : cases)
        EXPECT_THROW_MSG(read_text(json, read_session_input), json::ReadError, message);
}

}  // namespace
}  // namespace corvanta::db
