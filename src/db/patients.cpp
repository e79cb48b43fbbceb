/*
 * Reads patient input from JSON, stores it through prepared statements and turns rows back into
 * records and JSON. One column table drives both reading rows and writing JSON, so the two cannot
 * drift apart. Insert and update share one binding routine and then fetch the row again, so
 * callers get what the database holds, including its defaults and timestamps. An unknown id ends
 * in a NotFound error.
 */
#include "db/patients.h"

#include "db/ids.h"
#include "db/rows.h"
#include "text/utf8.h"

namespace corvanta::db {

namespace {

constexpr const char* kSelectById = "SELECT * FROM patients WHERE id = ?1";
constexpr const char* kSelectAll = "SELECT * FROM patients ORDER BY last_name, first_name";
constexpr const char* kSelectActive = "SELECT * FROM patients WHERE archived = 0 ORDER BY last_name, first_name";
// Leaves out archived, created_at and updated_at, which the table defaults fill: a new patient
// starts active.
constexpr const char* kInsert =
    "INSERT INTO patients (id, external_id, first_name, last_name, dob, notes) VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
// Uses the same parameter numbers as kInsert, ?1 for the id and ?2 to ?6 for the fields, so
// bind_input serves both. Renumbering one means renumbering the other.
constexpr const char* kUpdate =
    "UPDATE patients SET external_id = ?2, first_name = ?3, last_name = ?4, dob = ?5, notes = ?6, "
    "updated_at = datetime('now') WHERE id = ?1";
constexpr const char* kSetArchived = "UPDATE patients SET archived = ?2, updated_at = datetime('now') WHERE id = ?1";

using Field = json::FieldSpec<PatientInput>;

// Both names are required, while external_id, dob and notes may be absent. The list is built on
// the first call and shared afterwards. Keep notes last: the array form may have four elements
// instead of five.
const std::vector<Field>& input_fields() {
    static const std::vector<Field> fields{
        {"external_id", Field::Absent::Empty,
         [](PatientInput& p, const json::Value& v) { p.external_id = json::read_string(v); }},
        {"first_name", Field::Absent::Refuse,
         [](PatientInput& p, const json::Value& v) { p.first_name = json::read_string(v); }},
        {"last_name", Field::Absent::Refuse,
         [](PatientInput& p, const json::Value& v) { p.last_name = json::read_string(v); }},
        {"dob", Field::Absent::Empty, [](PatientInput& p, const json::Value& v) { p.dob = json::read_string(v); }},
        {"notes", Field::Absent::Default,
         [](PatientInput& p, const json::Value& v) { p.notes = json::read_string(v); }},
    };
    return fields;
}

// Names are trimmed here, so " Ann " is stored as "Ann" on insert and update alike; the other
// fields go in as received.
void bind_input(Statement& statement, std::string_view id, const PatientInput& input) {
    statement.bind(1, id)
        .bind(2, input.external_id)
        .bind(3, text::trim_white_space(input.first_name))
        .bind(4, text::trim_white_space(input.last_name))
        .bind(5, input.dob)
        .bind(6, input.notes);
}

// The columns of a patient in the order of its JSON record.
const Column<Patient> kColumns[] = {
    {"id", &Patient::id},
    {"external_id", &Patient::external_id},
    {"first_name", &Patient::first_name},
    {"last_name", &Patient::last_name},
    {"dob", &Patient::dob},
    {"notes", &Patient::notes},
    {"archived", &Patient::archived},
    {"created_at", &Patient::created_at},
    {"updated_at", &Patient::updated_at},
};

[[noreturn]] void throw_not_found(std::string_view id) {
    throw AppError::not_found("patient " + std::string(id));
}

}  // namespace

PatientInput read_patient_input(const json::Value& value) {
    return json::read_struct(value, "PatientInput", input_fields());
}

Patient patient_from_row(const Statement& row) { return record_from_row(row, kColumns); }

void write_json(json::Writer& out, const Patient& patient) { write_record(out, patient, kColumns); }

std::string to_json(const Patient& patient) { return record_to_json(patient); }

std::string to_json(const std::vector<Patient>& patients) { return list_to_json(patients, 256); }

// Does not filter on archived, so an archived patient can still be fetched by id.
Patient fetch_patient(Connection& connection, std::string_view id) {
    Statement statement(connection, kSelectById);
    statement.bind(1, id);
    if (!statement.step()) throw_not_found(id);
    return patient_from_row(statement);
}

std::vector<Patient> query_patients(Connection& connection, bool include_archived) {
    Statement statement(connection, include_archived ? kSelectAll : kSelectActive);
    return collect_rows(statement, patient_from_row);
}

Patient insert_patient(Connection& connection, const PatientInput& input) {
    // One name is enough: a blank first name with "Lee" as last name passes, while two names of
    // only white space are refused before anything is written.
    if (text::trim_white_space(input.first_name).empty() && text::trim_white_space(input.last_name).empty())
        throw AppError::invalid_input("patient needs a name");
    const std::string id = new_uuid_v4();
    Statement statement(connection, kInsert);
    bind_input(statement, id, input);
    statement.run();
    return fetch_patient(connection, id);
}

Patient update_patient_row(Connection& connection, std::string_view id, const PatientInput& input) {
    Statement statement(connection, kUpdate);
    bind_input(statement, id, input);
    statement.run();
    // SQLite counts matched rows even when the new values equal the old ones, so zero means that
    // no patient has this id.
    if (connection.changes() == 0) throw_not_found(id);
    return fetch_patient(connection, id);
}

// Works in both directions, archiving or restoring, and setting the state a patient already has
// succeeds and still renews updated_at.
void set_patient_archived(Connection& connection, std::string_view id, bool archived) {
    Statement statement(connection, kSetArchived);
    statement.bind(1, id).bind(2, archived);
    statement.run();
    if (connection.changes() == 0) throw_not_found(id);
}

}  // namespace corvanta::db
