/*
 * Runs the patient functions against the fixture's store and checks what they return, what the
 * rows then hold and how refusals are worded. Raw SQL sets states that the tests could not reach
 * through those functions, such as an old timestamp or a blob in a name. The last two tests need
 * no store: they feed JSON text to read_patient_input, which fills the PatientInput that insert
 * and update take.
 */
#include "db/patients.h"

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace corvanta::db {
namespace {

using testing::read_text;

class Patients : public testing::StoreTest {};

// Field order is external id, first name, last name, birth date, notes, so this leaves both
// optional fields null.
PatientInput names(std::string first, std::string last) { return {std::nullopt, std::move(first), std::move(last), std::nullopt, ""}; }

TEST_F(Patients, CreateTrimsNamesAndReturnsTheStoredRecord) {
    // One name that is not blank is enough. Trimming also takes the no-break space U+00A0 and the
    // wide space U+3000, which an ASCII-only trim would leave.
    const Patient p = insert_patient(conn(), {"", " \t\u00a0Ada\u3000\n", "", "1990-02-03", "note"});
    EXPECT_EQ(p.id.size(), 36u);
    EXPECT_EQ(p.external_id, "");  // an empty text stays text, not null
    EXPECT_EQ(p.first_name, "Ada");
    EXPECT_EQ(p.last_name, "");
    EXPECT_EQ(p.dob, "1990-02-03");
    EXPECT_FALSE(p.archived);
    EXPECT_EQ(p.created_at, p.updated_at);
    EXPECT_EQ(p.created_at.size(), 19u);
    EXPECT_EQ(to_json(p), R"({"id":")" + p.id +
                              R"(","external_id":"","first_name":"Ada","last_name":"","dob":"1990-02-03","notes":"note",)"
                              R"("archived":false,"created_at":")" +
                              p.created_at + R"(","updated_at":")" + p.updated_at + R"("})");
    const Patient none = insert_patient(conn(), names("B", "C"));
    EXPECT_EQ(none.external_id, std::nullopt);
    EXPECT_NE(to_json(none).find(R"("external_id":null)"), std::string::npos);
}

TEST_F(Patients, BlankNamesOnCreateAreRefusedAndStoreNothing) {
    // Names are trimmed before the check, so an em space and a tab count as blank.
    EXPECT_APP_ERROR(insert_patient(conn(), names("  ", "\u2003\t")), ErrorKind::InvalidInput, "patient needs a name");
    EXPECT_EQ(scalar("SELECT count(*) FROM patients"), "0");
}

TEST_F(Patients, UpdateMayBlankTheNamesAndRefreshesOnlyEditableColumns) {
    const Patient p = insert_patient(conn(), names("Ada", "Lovelace"));
    // Stored times have whole seconds, so an update within the same second as the insert could not
    // be told apart without setting them back first.
    conn().execute("UPDATE patients SET created_at = '2000-01-01 00:00:00', updated_at = '2000-01-01 00:00:00'");
    const Patient u = update_patient_row(conn(), p.id, {"X-1", " ", " ", std::nullopt, "n"});
    EXPECT_EQ(u.first_name, "");
    EXPECT_EQ(u.last_name, "");
    EXPECT_EQ(u.external_id, "X-1");
    EXPECT_EQ(u.created_at, "2000-01-01 00:00:00");
    EXPECT_NE(u.updated_at, "2000-01-01 00:00:00");
    EXPECT_APP_ERROR(update_patient_row(conn(), "nope", names("a", "b")), ErrorKind::NotFound, "patient nope");
}

TEST_F(Patients, ArchiveHidesFromTheDefaultListAndCanBeUndone) {
    const std::string a = add_patient("Zed", "Alpha");
    const std::string b = add_patient("amy", "alpha");
    const std::string c = add_patient("Bob", "Zulu");
    set_patient_archived(conn(), c, true);
    set_patient_archived(conn(), c, true);  // again: still a change
    auto ids = [](const std::vector<Patient>& list) {
        std::string out;
        for (const auto& p : list) out += p.first_name + " ";
        return out;
    };
    // Binary order: capitals before small letters.
    EXPECT_EQ(ids(query_patients(conn(), false)), "Zed amy ");
    // Sorting is by last name: Alpha, Zulu, alpha. By first name Bob would lead.
    EXPECT_EQ(ids(query_patients(conn(), true)), "Zed Bob amy ");
    EXPECT_TRUE(fetch_patient(conn(), c).archived);
    set_patient_archived(conn(), c, false);
    EXPECT_FALSE(fetch_patient(conn(), c).archived);
    EXPECT_APP_ERROR(set_patient_archived(conn(), "missing-id", true), ErrorKind::NotFound, "patient missing-id");
    EXPECT_APP_ERROR(fetch_patient(conn(), "missing-id"), ErrorKind::NotFound, "patient missing-id");
    (void)a;
    (void)b;
}

TEST_F(Patients, AnyNonZeroArchivedReadsTrueAndBadColumnsFailTheRead) {
    const std::string id = add_patient();
    conn().execute("UPDATE patients SET archived = 7");
    EXPECT_TRUE(fetch_patient(conn(), id).archived);
    // x'41' is a blob holding the byte of A. SQLite does not turn blobs into text on storing, so
    // the read meets the wrong type. Index 2 counts from zero: id, external_id, first_name.
    conn().execute("UPDATE patients SET first_name = x'41'");
    EXPECT_APP_ERROR(fetch_patient(conn(), id), ErrorKind::Database,
                     "database error: Invalid column type Blob at index: 2, name: first_name");
}

TEST(PatientInputReader, ObjectAndArrayForms) {
    // An unknown key is skipped, and missing notes become empty text while a missing external_id
    // stays null.
    PatientInput p = read_text(R"({"first_name": "A", "last_name": "B", "extra": 1})", read_patient_input);
    EXPECT_EQ(p.notes, "");
    EXPECT_EQ(p.external_id, std::nullopt);
    p = read_text(R"({"external_id": null, "first_name": "A", "last_name": "B", "dob": "2000-01-01", "notes": "n"})",
                  read_patient_input);
    EXPECT_EQ(p.dob, "2000-01-01");
    EXPECT_EQ(p.notes, "n");
    // Array entries go by position. Notes may be left off the end, so four entries are accepted as
    // well as five.
    p = read_text(R"(["E1", "A", "B", null])", read_patient_input);
    EXPECT_EQ(p.external_id, "E1");
    EXPECT_EQ(p.notes, "");
    p = read_text(R"([null, "A", "B", null, "n"])", read_patient_input);
    EXPECT_EQ(p.notes, "n");
}

TEST(PatientInputReader, Refusals) {
    // Notes may be absent but not null. The array of three is refused because dob cannot be left
    // off there, although the object form may omit it.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"first_name": "A"})", "missing field `last_name`"},
        {R"({"last_name": "B"})", "missing field `first_name`"},
        {R"({"first_name": "A", "last_name": "B", "notes": null})", "invalid type: null, expected a string"},
        {R"({"first_name": 5, "last_name": "B"})", "invalid type: integer `5`, expected a string"},
        {R"({"first_name": "A", "first_name": "A", "last_name": "B"})", "duplicate field `first_name`"},
        {R"({"first_name": "A", "last_name": "B", "dob": false})", "invalid type: boolean `false`, expected a string"},
        {R"([null, "A", "B"])", "invalid length 3, expected struct PatientInput with 5 elements"},
        {R"([null, "A", "B", null, "", 1])", "invalid length 6, expected fewer elements in array"},
        {R"("Ada")", R"(invalid type: string "Ada", expected struct PatientInput)"},
    };
    for (const auto& [json, message] : cases)
        EXPECT_THROW_MSG(read_text(json, read_patient_input), json::ReadError, message);
}

}  // namespace
}  // namespace corvanta::db
