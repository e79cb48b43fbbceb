/*
 * Holds the SQL that builds the schema step by step, as constants gathered in one ordered array.
 * The first script creates the tables, and the later ones alter or clean up what it made, so they
 * work only in sequence. The last two remove duplicate rows before adding a unique index, and
 * protocol seeding relies on the index from the fourth.
 */
#pragma once
// The numbered schema migrations; migration n brings a file from user_version n-1 to n.
#include <array>
#include <string_view>

namespace corvanta::db {

// A session keeps its own protocol_snapshot_json, and its protocol_id may be NULL, so a session
// row can exist without a protocol. Deleting a session takes its trials along through the cascade
// where foreign keys are enforced. The test_type list is checked on protocols only; sessions
// accept any text there.
inline constexpr std::string_view kMigration1 = R"sql(
CREATE TABLE patients (
    id TEXT PRIMARY KEY,
    external_id TEXT,
    first_name TEXT NOT NULL,
    last_name TEXT NOT NULL,
    dob TEXT,
    notes TEXT NOT NULL DEFAULT '',
    archived INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE protocols (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    test_type TEXT NOT NULL CHECK (test_type IN ('peripheral_rt', 'central_rt', 'visual_field', 'choice_rt')),
    params_json TEXT NOT NULL,
    is_builtin INTEGER NOT NULL DEFAULT 0,
    archived INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
CREATE TABLE sessions (
    id TEXT PRIMARY KEY,
    patient_id TEXT NOT NULL REFERENCES patients(id),
    protocol_id TEXT REFERENCES protocols(id),
    protocol_snapshot_json TEXT NOT NULL,
    test_type TEXT NOT NULL,
    session_label TEXT NOT NULL DEFAULT 'pre',
    rng_seed INTEGER NOT NULL,
    started_at TEXT NOT NULL,
    completed_at TEXT,
    status TEXT NOT NULL DEFAULT 'in_progress' CHECK (status IN ('in_progress', 'completed', 'aborted')),
    calibration_json TEXT NOT NULL,
    environment_json TEXT,
    summary_json TEXT
);
CREATE TABLE trials (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    session_id TEXT NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
    trial_index INTEGER NOT NULL,
    is_catch INTEGER NOT NULL DEFAULT 0,
    stim_json TEXT NOT NULL,
    onset_ts_ms REAL,
    response_key TEXT,
    rt_ms REAL,
    outcome TEXT NOT NULL CHECK (outcome IN ('hit', 'miss', 'anticipation', 'false_alarm', 'wrong_key', 'correct', 'aborted')),
    frame_drops INTEGER NOT NULL DEFAULT 0,
    extra_json TEXT
);
CREATE TABLE settings (
    key TEXT PRIMARY KEY,
    value_json TEXT NOT NULL
);
CREATE INDEX idx_sessions_patient ON sessions(patient_id, started_at);
CREATE INDEX idx_trials_session ON trials(session_id, trial_index);
)sql";

// The column has no default and allows NULL, so sessions stored before this step read back as
// NULL.
inline constexpr std::string_view kMigration2 = R"sql(
ALTER TABLE sessions ADD COLUMN readiness_json TEXT;
)sql";

// The delete must come first, because a unique index cannot be created over duplicates. The oldest
// row of each pair survives: if ids 5 and 9 both hold trial 3 of one session, 5 stays and 9 goes.
inline constexpr std::string_view kMigration3 = R"sql(
DELETE FROM trials WHERE id NOT IN (SELECT MIN(id) FROM trials GROUP BY session_id, trial_index);
CREATE UNIQUE INDEX IF NOT EXISTS idx_trials_session_unique ON trials(session_id, trial_index);
)sql";

// Sessions that name a duplicate built-in protocol are first moved to the row that stays (the
// smallest rowid of that name); otherwise the delete would break their foreign key and the file
// could never be opened again.
inline constexpr std::string_view kMigration4 = R"sql(
UPDATE sessions SET protocol_id = (
    SELECT keep.id FROM protocols AS dup, protocols AS keep
    WHERE dup.id = sessions.protocol_id
      AND keep.rowid = (SELECT MIN(rowid) FROM protocols WHERE is_builtin = 1 AND name = dup.name)
)
WHERE protocol_id IN (
    SELECT id FROM protocols WHERE is_builtin = 1
      AND rowid NOT IN (SELECT MIN(rowid) FROM protocols WHERE is_builtin = 1 GROUP BY name)
);
DELETE FROM protocols WHERE is_builtin = 1
  AND rowid NOT IN (SELECT MIN(rowid) FROM protocols WHERE is_builtin = 1 GROUP BY name);
CREATE UNIQUE INDEX IF NOT EXISTS idx_protocols_builtin_name ON protocols(name) WHERE is_builtin = 1;
)sql";

// Position i holds migration i + 1, so the order is part of the file format: append new scripts at
// the end and raise the array size with them.
inline constexpr std::array<std::string_view, 4> kMigrations{kMigration1, kMigration2, kMigration3, kMigration4};

}  // namespace corvanta::db
