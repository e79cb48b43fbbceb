/*
 * Gives store tests an opened data file in a temporary folder, plus short ways to insert records
 * and read single values. StoreTest opens the file once, and its add_ methods work on that same
 * connection and return the new record's id; add_session takes the id that add_patient returned.
 */
#include "store_fixture.h"

#include <sqlite3.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "db/patients.h"
#include "db/protocols.h"
#include "db/sessions.h"

namespace corvanta::testing {

std::filesystem::path fixtures_dir() {
    const char* dir = std::getenv("CORVANTA_TEST_FIXTURES");
    if (dir == nullptr) throw std::runtime_error("CORVANTA_TEST_FIXTURES is not set");
    return dir;
}

std::string read_text_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Without this check a missing file would read as empty text.
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void make_raw_database(const std::filesystem::path& path, const std::string& sql) {
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    db::Connection connection(raw);
    connection.execute(sql);
}

std::string scalar(db::Connection& connection, const std::string& sql) {
    db::Statement statement(connection, sql);
    if (!statement.step()) return "";
    const unsigned char* text = sqlite3_column_text(statement.handle(), 0);
    // The text lives only as long as the statement's current row; the returned string is a copy
    // made before statement is destroyed.
    return text == nullptr ? "NULL" : reinterpret_cast<const char*>(text);
}

// dir_ is declared before connection_: the folder exists before the file is opened, and the
// connection is gone before the folder is removed.
StoreTest::StoreTest() : connection_(db::open_database(dir_.path() / "corvanta.db")) {}

std::string StoreTest::add_patient(std::string first, std::string last) {
    return db::insert_patient(connection_, {std::nullopt, std::move(first), std::move(last), std::nullopt, ""}).id;
}

std::string StoreTest::add_protocol(std::string name, std::string test_type) {
    return db::save_protocol(connection_, std::nullopt, {std::move(name), std::move(test_type), "{}"}).id;
}

std::string StoreTest::add_session(const std::string& patient_id, std::string label, std::string test_type) {
    db::SessionInput input;
    input.patient_id = patient_id;
    input.protocol_snapshot_json = "{}";
    input.test_type = std::move(test_type);
    input.session_label = std::move(label);
    input.rng_seed = 42;
    input.calibration_json = R"({"screenWidthMm":530,"viewingDistanceCm":60})";
    return db::create_session(connection_, input).id;
}

}  // namespace corvanta::testing
