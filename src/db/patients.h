#pragma once
// Patients: never deleted, only archived.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/database.h"
#include "json/reader.h"
#include "json/writer.h"

namespace corvanta::db {

struct Patient {
    std::string id;
    std::optional<std::string> external_id;
    std::string first_name;
    std::string last_name;
    std::optional<std::string> dob;
    std::string notes;
    bool archived = false;
    std::string created_at;
    std::string updated_at;
};

// The editable fields the page sends on create and update.
struct PatientInput {
    std::optional<std::string> external_id;
    std::string first_name;
    std::string last_name;
    std::optional<std::string> dob;
    std::string notes;
};

// Object or array form (4 or 5 elements); throws json::ReadError.
PatientInput read_patient_input(const json::Value& value);

Patient patient_from_row(const Statement& row);
void write_json(json::Writer& out, const Patient& patient);
std::string to_json(const Patient& patient);
std::string to_json(const std::vector<Patient>& patients);

Patient fetch_patient(Connection& connection, std::string_view id);
// By last name, then first name, in SQLite's binary text order.
std::vector<Patient> query_patients(Connection& connection, bool include_archived);
Patient insert_patient(Connection& connection, const PatientInput& input);
Patient update_patient_row(Connection& connection, std::string_view id, const PatientInput& input);
void set_patient_archived(Connection& connection, std::string_view id, bool archived);

}  // namespace corvanta::db
