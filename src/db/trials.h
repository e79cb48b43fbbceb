#pragma once
// Trial records, completing a session with its trials, and a session with its trials.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/sessions.h"
#include "db/time_text.h"
#include "json/reader.h"
#include "json/writer.h"

namespace corvanta::db {

struct Trial {
    std::optional<std::int64_t> id;
    std::string session_id;
    std::int64_t trial_index = 0;
    bool is_catch = false;
    std::string stim_json;
    std::optional<double> onset_ts_ms;
    std::optional<std::string> response_key;
    std::optional<double> rt_ms;
    std::string outcome;
    std::int64_t frame_drops = 0;
    std::optional<std::string> extra_json;
};

struct SessionWithTrials {
    Session session;
    std::vector<Trial> trials;  // by trial_index
};

// Object or array form (exactly 11 elements); throw json::ReadError.
Trial read_trial(const json::Value& value);
// A JSON array (possibly empty) of trials; the first refused element refuses the whole.
std::vector<Trial> read_trials(const json::Value& value);

Trial trial_from_row(const Statement& row);
void write_json(json::Writer& out, const Trial& trial);
std::string to_json(const Trial& trial);
void write_json(json::Writer& out, const SessionWithTrials& session);
std::string to_json(const SessionWithTrials& session);

// Stores every trial under `session_id` and finishes the session, in one transaction: all or
// nothing. Returns the finished session as re-read.
Session complete_session_tx(Connection& connection, std::string_view session_id,
                            const std::vector<Trial>& trials, std::string_view summary_json,
                            std::string_view status, const Clock& clock = system_now);
SessionWithTrials get_session_with_trials(Connection& connection, std::string_view id);

}  // namespace corvanta::db
