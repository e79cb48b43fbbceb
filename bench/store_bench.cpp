// Store costs against bare SQLite doing the same work on a connection with the same pragmas:
// completing a session with 1,000 trials, and listing 5,000 sessions as the JSON reply text.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "db/database.h"
#include "db/patients.h"
#include "db/sessions.h"
#include "db/trials.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace corvanta::db;

// The labels main prints repeat these two counts as text, so a change here needs the same change
// there.
constexpr int kTrials = 1000;
constexpr int kSessions = 5000;

using corvanta::bench::scratch_folder;

// Only the patient id varies, so the sessions of both completion benchmarks and of the listing
// file carry the same content and stay comparable.
SessionInput session_input(const std::string& patient_id) {
    SessionInput in;
    in.patient_id = patient_id;
    in.protocol_snapshot_json = R"({"schemaVersion":1,"testType":"peripheral_rt","name":"Peripheral RT",)"
                                R"("display":{"background":"#000000","fixation":"cross"},"timing":{"isiMs":[1000,2500]}})";
    in.test_type = "peripheral_rt";
    in.session_label = "pre";
    in.rng_seed = 123456789;
    in.calibration_json = R"({"screenWidthMm":530,"viewingDistanceCm":60})";
    in.environment_json = R"({"dpr":1,"screenPx":[1920,1080],"platform":"Linux x86_64"})";
    in.readiness_json = R"({"sleptHours":7.5,"fatigue":2,"notes":""})";
    return in;
}

// Values follow from the index, so every run stores the same rows: trial 13 has onset 1000 + 13 x
// 1733.25 = 23532.25 ms, reaction time 250 + 13 x 1.125 = 264.625 ms and 13 % 3 = 1 frame drop.
// Every optional field set here must stay set, because the bare insert dereferences them without a
// check.
std::vector<Trial> make_trials() {
    std::vector<Trial> trials;
    for (int i = 0; i < kTrials; ++i) {
        Trial t;
        t.session_id = "x";
        t.trial_index = i;
        t.is_catch = i % 10 == 0;
        t.stim_json = R"({"eccentricityDeg":20,"directionDeg":)" + std::to_string(i % 360) + R"(,"sizeDeg":0.5})";
        t.onset_ts_ms = 1000.0 + i * 1733.25;
        t.response_key = "Space";
        t.rt_ms = 250.0 + (i % 97) * 1.125;
        t.outcome = t.is_catch ? "correct" : "hit";
        t.frame_drops = i % 3;
        t.extra_json = R"({"plannedIsiMs":1500,"frameIntervalMs":16.67,"key":"Space"})";
        trials.push_back(std::move(t));
    }
    return trials;
}

// A migrated file with one patient; returns the patient's id.
std::string prepare_file(Connection& c) {
    return insert_patient(c, {std::nullopt, "Bench", "Patient", std::nullopt, ""}).id;
}

// The library calls this function again for each repetition. Each call opens the same path and
// adds a patient of its own for its sessions to refer to.
void BM_CompleteSession_Store(benchmark::State& state) {
    Connection c = open_database(scratch_folder() / "complete_store.db");
    const std::string patient = prepare_file(c);
    const std::vector<Trial> trials = make_trials();
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration completes a new session, created while the clock is stopped, so that only
        // the completion is timed.
        const std::string id = create_session(c, session_input(patient)).id;
        state.ResumeTiming();
        benchmark::DoNotOptimize(complete_session_tx(c, id, trials, R"({"meanRt":250.0})", "completed"));
    }
}

// The floor: the same trial rows, one prepared insert, one transaction.
void BM_CompleteSession_BareSqlite(benchmark::State& state) {
    // A file apart from the store benchmark's, so the rows one of them piles up don't weigh on the
    // other.
    Connection c = open_database(scratch_folder() / "complete_bare.db");
    const std::string patient = prepare_file(c);
    const std::vector<Trial> trials = make_trials();
    // Borrowed from the connection, which still owns and closes it.
    sqlite3* db = c.handle();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string id = create_session(c, session_input(patient)).id;
        state.ResumeTiming();
        sqlite3_exec(db, "BEGIN DEFERRED", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        // Prepared inside the timed part, so the cost of compiling the SQL counts once per
        // transaction, spread over the 1,000 rows.
        sqlite3_prepare_v2(db,
                           "INSERT INTO trials (session_id, trial_index, is_catch, stim_json, onset_ts_ms, "
                           "response_key, rt_ms, outcome, frame_drops, extra_json) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                           -1, &stmt, nullptr);
        for (const Trial& t : trials) {
            // SQLITE_STATIC makes SQLite keep the pointer instead of copying the text. That holds
            // because id and trials stay alive and unchanged until the statement has been stepped
            // and bound anew or finalized.
            sqlite3_bind_text(stmt, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
            sqlite3_bind_int64(stmt, 2, t.trial_index);
            sqlite3_bind_int64(stmt, 3, t.is_catch ? 1 : 0);
            sqlite3_bind_text(stmt, 4, t.stim_json.data(), static_cast<int>(t.stim_json.size()), SQLITE_STATIC);
            sqlite3_bind_double(stmt, 5, *t.onset_ts_ms);
            sqlite3_bind_text(stmt, 6, t.response_key->data(), static_cast<int>(t.response_key->size()), SQLITE_STATIC);
            sqlite3_bind_double(stmt, 7, *t.rt_ms);
            sqlite3_bind_text(stmt, 8, t.outcome.data(), static_cast<int>(t.outcome.size()), SQLITE_STATIC);
            sqlite3_bind_int64(stmt, 9, t.frame_drops);
            sqlite3_bind_text(stmt, 10, t.extra_json->data(), static_cast<int>(t.extra_json->size()), SQLITE_STATIC);
            // A failed insert ends the program, since a time for fewer rows would distort the
            // ratio.
            if (sqlite3_step(stmt) != SQLITE_DONE) std::abort();
            // A stepped statement must be reset before it takes new bindings. Reset keeps the old
            // values, but all ten are bound again for the next row.
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        // The commit is timed too, as its wait on the disk is part of completing a session.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
}

// Filled on the first call and shared by all the listing benchmarks, which only read it. They call
// it before their loops, so filling it is never timed.
Connection& listing_file() {
    static Connection c = [] {
        Connection conn = open_database(scratch_folder() / "listing.db");
        const std::string patient = prepare_file(conn);
        // One transaction for all the inserts, so that they don't each wait for a commit of their
        // own.
        conn.execute("BEGIN");
        for (int i = 0; i < kSessions; ++i) create_session(conn, session_input(patient));
        // Without a WHERE clause this reaches every session, so each listed row carries a summary
        // and a completion time.
        conn.execute("UPDATE sessions SET summary_json = '{\"meanRtMs\":287.5,\"hits\":95,\"misses\":5}', "
                     "status = 'completed', completed_at = started_at");
        conn.execute("COMMIT");
        return conn;
    }();
    return c;
}

// Creating and freeing the reply text is part of each timed iteration, as it is in the variant
// that goes through records.
void BM_ListSessions_Store(benchmark::State& state) {
    Connection& c = listing_file();
    for (auto _ : state) {
        std::string reply = list_all_sessions_json(c);
        benchmark::DoNotOptimize(reply.data());
    }
}

// Through records: list_all_sessions, then to_json.
void BM_ListSessions_StoreRecords(benchmark::State& state) {
    Connection& c = listing_file();
    for (auto _ : state) {
        std::string reply = to_json(list_all_sessions(c));
        benchmark::DoNotOptimize(reply.data());
    }
}

// The two halves of the store's listing, to see where its time goes.
void BM_ListSessions_StoreReadOnly(benchmark::State& state) {
    Connection& c = listing_file();
    // The returned records are destroyed within the iteration, so freeing them is timed as well.
    for (auto _ : state) benchmark::DoNotOptimize(list_all_sessions(c));
}

void BM_ListSessions_StoreJsonOnly(benchmark::State& state) {
    // Read once before the loop, which leaves only the conversion to text in the timing.
    const std::vector<Session> sessions = list_all_sessions(listing_file());
    for (auto _ : state) {
        std::string reply = to_json(sessions);
        benchmark::DoNotOptimize(reply.data());
    }
}

// The floor: step every row and touch every column.
void BM_ListSessions_BareSqlite(benchmark::State& state) {
    Connection& c = listing_file();
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(c.handle(), "SELECT * FROM sessions ORDER BY started_at DESC", -1, &stmt, nullptr);
        std::size_t bytes = 0;
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < columns; ++i) {
                // The type is asked first because reading a column as text may convert it, after
                // which its type is no longer defined.
                if (sqlite3_column_type(stmt, i) == SQLITE_INTEGER) {
                    // Adding the low bit merely makes use of the value; the sum has no meaning
                    // beyond keeping the reads from being optimized away.
                    bytes += static_cast<std::size_t>(sqlite3_column_int64(stmt, i) & 1);
                } else {
                    const unsigned char* text = sqlite3_column_text(stmt, i);
                    benchmark::DoNotOptimize(text);
                    // The length is taken after the text, so it is that of the UTF-8 form just
                    // fetched. A NULL column gives a null pointer and adds 0.
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, i));
                }
            }
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(bytes);
    }
}

// Medians of several runs: commits wait on the disk, which makes single runs noisy.
BENCHMARK(BM_CompleteSession_Store)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CompleteSession_BareSqlite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ListSessions_Store)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ListSessions_BareSqlite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
// Without repetitions these report a single plain run and no median, which is the other case
// RatioReporter stores.
BENCHMARK(BM_ListSessions_StoreRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListSessions_StoreReadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListSessions_StoreJsonOnly)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Prints the usual table, then files each time under the plain function name. A repeated
    // benchmark's full name carries additions such as "/repeats:5", so its median is stored under
    // function_name; a single run's full name is already the plain one. Other aggregates, such as
    // the mean, are passed over.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                seconds_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    // Prints nothing when either time is absent, as when a filter left that benchmark out, or when
    // the divisor isn't positive. With a target of 1.3, 12 ms against 10 ms gives 1.20 and "ok",
    // 14 ms gives 1.40 and "OVER"; a target of 0 prints the ratio without a verdict.
    void print_ratio(const char* label, const std::string& store, const std::string& bare, double target) const {
        const auto s = seconds_.find(store);
        const auto b = seconds_.find(bare);
        if (s == seconds_.end() || b == seconds_.end() || b->second <= 0) return;
        const double ratio = s->second / b->second;
        if (target <= 0) {
            std::printf("%-48s ratio %.2f (for comparison)\n", label, ratio);
            return;
        }
        std::printf("%-48s ratio %.2f (target <= %.1f) %s\n", label, ratio, target, ratio <= target ? "ok" : "OVER");
    }

private:
    // Time per iteration in the unit its benchmark was registered with, milliseconds for all of
    // them here. Two benchmarks can be divided only while their units agree.
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These names are looked up as text, so renaming a benchmark function without changing them
    // makes its ratio line vanish silently.
    reporter.print_ratio("complete_session, 1,000 trials vs bare SQLite", "BM_CompleteSession_Store",
                         "BM_CompleteSession_BareSqlite", 1.3);
    reporter.print_ratio("list_all_sessions, 5,000 as JSON vs bare SELECT", "BM_ListSessions_Store",
                         "BM_ListSessions_BareSqlite", 1.5);
    reporter.print_ratio("  the same through records (list + to_json)", "BM_ListSessions_StoreRecords",
                         "BM_ListSessions_BareSqlite", 0);
    benchmark::Shutdown();
    std::error_code ignored;
    // The error_code overload doesn't throw when something can't be removed, so a failed cleanup
    // leaves the printed results and exit code as they are.
    fs::remove_all(scratch_folder(), ignored);
    return 0;
}
