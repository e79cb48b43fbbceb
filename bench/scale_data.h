#pragma once
// A clinic's data file at scale: at factor 1.0 it holds 200 patients, 4,000 completed sessions
// and 200,000 trials; smaller factors shrink every count alike. The largest session always has
// 1,000 trials, so its read can be compared across sizes. Rows go in through one transaction of
// plain inserts that the store's schema accepts, which takes seconds where the store's own
// per-session commits would take minutes.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "db/database.h"

namespace corvanta::bench {

struct ScaleCounts {
    int patients;
    int sessions;
    int trials;
};

inline ScaleCounts scale_counts(double factor) {
    return {static_cast<int>(200 * factor + 0.5), static_cast<int>(4000 * factor + 0.5),
            static_cast<int>(200000 * factor + 0.5)};
}

inline constexpr int kLargestSessionTrials = 1000;

// Trials of each session: one of 1,000, one in forty of 400, the rest shared evenly.
inline std::vector<int> trials_per_session(const ScaleCounts& counts) {
    std::vector<int> per(static_cast<std::size_t>(counts.sessions), 0);
    int left = counts.trials;
    int large = counts.sessions / 40;
    per[0] = kLargestSessionTrials;
    left -= kLargestSessionTrials;
    for (int i = 1; i < large; ++i) {
        per[static_cast<std::size_t>(i)] = 400;
        left -= 400;
    }
    const int rest = counts.sessions - std::max(large, 1);
    for (int i = std::max(large, 1), k = 0; i < counts.sessions; ++i, ++k) {
        per[static_cast<std::size_t>(i)] = left / rest + (k < left % rest ? 1 : 0);
    }
    return per;
}

namespace detail {

inline std::string uuid_like(char kind, int n) {
    char out[40];
    std::snprintf(out, sizeof out, "%08x-%04x-4%03x-8%03x-%012x", 0x5ca1e000u + static_cast<unsigned>(kind),
                  static_cast<unsigned>(n >> 16), static_cast<unsigned>(n & 0xfff), static_cast<unsigned>(n % 4096),
                  static_cast<unsigned>(n));
    return out;
}

// Session start times, eight a day from 2024-01-01, written as the store writes them; their text
// order is the order of creation.
inline std::string started_at(int n) {
    using namespace std::chrono;
    const year_month_day day{sys_days{year{2024} / January / 1} + days{n / 8}};
    char out[40];
    std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02d:15:00.250+00:00", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()), 8 + n % 8);
    return out;
}

constexpr const char* kSnapshot =
    R"({"schemaVersion":1,"testType":"peripheral_rt","name":"Peripheral reaction time",)"
    R"("display":{"background":"#000000","foreground":"#ffffff","fixation":"cross","fixationSizeDeg":0.5},)"
    R"("stimulus":{"shape":"disc","sizeDeg":0.43,"color":"#ffffff","durationMs":200,"contrast":1},)"
    R"("timing":{"isiMs":[1000,2500],"responseWindowMs":1500,"anticipationMs":100,"practiceTrials":3},)"
    R"("trials":{"perLocation":2,"catchTrials":5,"shuffle":true},)"
    R"("layout":{"kind":"rings","eccentricitiesDeg":[5,10,15,20,25],"directionsDeg":[0,45,90,135,180,225,270,315]},)"
    R"("response":{"keys":["Space"],"mode":"simple"}})";

constexpr const char* kSummary =
    R"({"testType":"peripheral_rt","trials":50,"measured":45,"hits":41,"misses":3,"anticipations":1,)"
    R"("falseAlarms":0,"wrongKeys":0,"catchTrials":5,"catchCorrect":5,"meanRtMs":287.4,"medianRtMs":279,)"
    R"("sdRtMs":41.2,"minRtMs":201,"maxRtMs":412,"hitRate":0.911,"frameDrops":0,)"
    R"("byEccentricity":[{"deg":5,"meanRtMs":262},{"deg":10,"meanRtMs":275},{"deg":15,"meanRtMs":289},)"
    R"({"deg":20,"meanRtMs":301},{"deg":25,"meanRtMs":318}],"left":{"meanRtMs":284},"right":{"meanRtMs":291}})";

}  // namespace detail

// Writes the data file at `path` (which must not exist yet) and brings it to the current schema.
inline void write_scale_file(const std::filesystem::path& path, const ScaleCounts& counts) {
    db::Connection c = db::open_database(path);
    c.execute("BEGIN");
    {
        db::Statement patient(c,
                              "INSERT INTO patients (id, external_id, first_name, last_name, dob, notes) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        for (int p = 0; p < counts.patients; ++p) {
            patient.bind(1, detail::uuid_like('p', p))
                .bind(2, "MRN-" + std::to_string(100000 + p))
                .bind(3, "Given" + std::to_string(p))
                .bind(4, "Family" + std::to_string(p % 97))
                .bind(5, "19" + std::to_string(40 + p % 60) + "-0" + std::to_string(1 + p % 9) + "-15")
                .bind(6, p % 3 == 0 ? "Wears progressive lenses; prefers morning appointments." : "");
            patient.run();
            patient.reset();
        }
    }
    const std::vector<int> per = trials_per_session(counts);
    db::Statement session(c,
                          "INSERT INTO sessions (id, patient_id, protocol_id, protocol_snapshot_json, test_type, "
                          "session_label, rng_seed, started_at, completed_at, status, calibration_json, "
                          "environment_json, summary_json, readiness_json) "
                          "VALUES (?1, ?2, NULL, ?3, ?8, ?4, ?5, ?6, ?6, 'completed', "
                          "'{\"screenWidthMm\":530,\"viewingDistanceCm\":60}', "
                          "'{\"dpr\":1,\"screenPx\":[1920,1080],\"platform\":\"Linux x86_64\"}', ?7, "
                          "'{\"sleptHours\":7.5,\"fatigue\":2,\"notes\":\"\"}')");
    db::Statement trial(c,
                        "INSERT INTO trials (session_id, trial_index, is_catch, stim_json, onset_ts_ms, response_key, "
                        "rt_ms, outcome, frame_drops, extra_json) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    // A patient's sessions take these labels in turn and change test type every four sessions, so
    // every patient has pre/post pairs and trends of several tests.
    const char* labels[] = {"pre", "post", "interim", "follow_up"};
    const char* test_types[] = {"peripheral_rt", "central_rt", "visual_field", "choice_rt"};
    for (int s = 0; s < counts.sessions; ++s) {
        const std::string id = detail::uuid_like('s', s);
        const int nth_of_patient = s / counts.patients;
        session.bind(1, id)
            .bind(2, detail::uuid_like('p', s % counts.patients))
            .bind(3, detail::kSnapshot)
            .bind(4, labels[nth_of_patient % 4])
            .bind(5, static_cast<std::int64_t>(1000003) * s)
            .bind(6, detail::started_at(s))
            .bind(7, detail::kSummary)
            .bind(8, test_types[nth_of_patient / 4 % 4]);
        session.run();
        session.reset();
        for (int t = 0; t < per[static_cast<std::size_t>(s)]; ++t) {
            const bool is_catch = t % 10 == 9;
            const double onset = 1200.0 + t * 1733.25;
            trial.bind(1, id)
                .bind(2, static_cast<std::int64_t>(t))
                .bind(3, is_catch)
                .bind(4, R"({"eccentricityDeg":)" + std::to_string(5 + 5 * (t % 5)) + R"(,"directionDeg":)" +
                             std::to_string(45 * (t % 8)) + R"(,"sizeDeg":0.43,"durationMs":200})")
                .bind(5, onset)
                .bind(6, is_catch ? std::optional<std::string>() : std::optional<std::string>("Space"))
                .bind(7, is_catch ? std::optional<double>() : std::optional<double>(230.0 + (t * 37 % 180)))
                .bind(8, is_catch ? "correct" : "hit")
                .bind(9, static_cast<std::int64_t>(t % 17 == 0 ? 1 : 0))
                .bind(10, R"({"plannedIsiMs":)" + std::to_string(1000 + t * 113 % 1500) +
                              R"(,"frameIntervalMs":16.67,"key":"Space","onsetFrame":)" + std::to_string(60 + t * 104) +
                              "}");
            trial.run();
            trial.reset();
        }
    }
    c.execute("COMMIT");
}

}  // namespace corvanta::bench
