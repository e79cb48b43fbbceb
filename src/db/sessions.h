#pragma once
// Test sessions (without their trials, which live in db/trials).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "db/time_text.h"
#include "json/reader.h"
#include "json/writer.h"

namespace corvanta::db {

// What the caller gives for a new session.
struct SessionInput {
    std::string patient_id;
    std::optional<std::string> protocol_id;
    std::string protocol_snapshot_json;
    std::string test_type;
    std::string session_label;
    std::int64_t rng_seed = 0;
    std::string calibration_json;
    std::optional<std::string> environment_json;
    std::optional<std::string> readiness_json;
};

// A stored session: its input and what the store and the test run add to it.
struct Session : SessionInput {
    std::string id;
    std::string started_at;
    std::optional<std::string> completed_at;
    std::string status;
    std::optional<std::string> summary_json;
};

// Object or array form (exactly 9 elements); throws json::ReadError.
SessionInput read_session_input(const json::Value& value);

Session session_from_row(const Statement& row);
// The fourteen members of a session, without the enclosing braces' end (for SessionWithTrials).
void write_members(json::Writer& out, const Session& session);
void write_json(json::Writer& out, const Session& session);
std::string to_json(const Session& session);
std::string to_json(const std::vector<Session>& sessions);
std::string to_json(const std::optional<Session>& session);  // null when none

// A new in-progress session whose start time sorts after every stored one.
Session create_session(Connection& connection, const SessionInput& input, const Clock& clock = system_now);
Session fetch_session(Connection& connection, std::string_view id);
// Newest first.
std::vector<Session> list_all_sessions(Connection& connection);
// The same list written straight from the rows as the JSON reply text (no records in between),
// with the same column checks.
std::string list_all_sessions_json(Connection& connection);
std::vector<Session> list_sessions_for_patient(Connection& connection, std::string_view patient_id);
// The latest completed session of that patient, test type and label, other than `exclude_id`
// and strictly earlier than `before` when given.
std::optional<Session> find_comparison(Connection& connection, std::string_view patient_id,
                                       std::string_view test_type, std::string_view label,
                                       const std::optional<std::string>& exclude_id,
                                       const std::optional<std::string>& before);
// Deletes the session only while it is in progress; no error when nothing matches.
void discard_session(Connection& connection, std::string_view id);

// InvalidInput "summary is not valid JSON: ..." when the text is not one JSON value. Needs no
// connection, so the command can check before taking the lock.
void check_summary_json(std::string_view summary_json);
// Checks the text, then replaces the summary of a finished session; no error when nothing matches.
void refresh_session_summary(Connection& connection, std::string_view id, std::string_view summary_json);

}  // namespace corvanta::db
