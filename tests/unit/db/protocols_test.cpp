/*
 * Checks how protocols get into the store and which of them may be changed. seed_builtin_protocols
 * matches built-in rows by name and rewrites one when its parameter text differs, while
 * save_protocol and archive_protocol work by id and refuse built-in rows. Both seeding and saving
 * can run into the table's CHECK on test_type, with different results. The reader tests at the end
 * turn JSON into the inputs of these two paths and need no store.
 */
#include "db/protocols.h"

#include <gtest/gtest.h>

#include "store_fixture.h"

namespace corvanta::db {
namespace {

using testing::read_text;

class Protocols : public testing::StoreTest {
protected:
    // Not in name order, so the listing tests show sorting and not insertion order.
    const std::vector<BuiltinProtocolDef> four{
        {"Peripheral RT", "peripheral_rt", R"({"v":1})"},
        {"Central RT", "central_rt", R"({"v":1})"},
        {"Visual field", "visual_field", R"({"v":1})"},
        {"Choice RT", "choice_rt", R"({"v":1})"},
    };
    // Puts ids, names, types and parameters into one text, so a single comparison shows whether
    // any of them changed. The inner query sets the row order; created_at and archived are left
    // out.
    std::string rows() { return scalar("SELECT group_concat(id || '|' || name || '|' || test_type || '|' || params_json, ' ') FROM (SELECT * FROM protocols ORDER BY rowid)"); }
};

std::string names(const std::vector<Protocol>& list) {
    std::string out;
    for (const auto& p : list) out += p.name + (p.is_builtin ? "*" : "") + ",";
    return out;
}

TEST_F(Protocols, SeedingCreatesOnceAndKeepsIds) {
    seed_builtin_protocols(conn(), four);
    const std::string first = rows();
    EXPECT_EQ(scalar("SELECT count(*) FROM protocols WHERE is_builtin = 1"), "4");
    seed_builtin_protocols(conn(), four);
    // An empty list removes nothing: built-ins that are not in the list stay.
    seed_builtin_protocols(conn(), {});
    EXPECT_EQ(rows(), first);
}

TEST_F(Protocols, SeedingRefreshesOnlyChangedParameterTexts) {
    seed_builtin_protocols(conn(), four);
    const Protocol before = list_protocols(conn())[0];  // "Central RT"
    // Setting created_at back would reveal a refresh that replaced the row instead of updating it.
    conn().execute("UPDATE protocols SET created_at = '2000-01-01 00:00:00', archived = 0");
    // Same text, other test type: not written. Other text: both written.
    seed_builtin_protocols(conn(), {{"Central RT", "choice_rt", R"({"v":1})"}});
    EXPECT_EQ(fetch_protocol(conn(), before.id).test_type, "central_rt");
    // The new text differs by one space and means the same JSON, so the comparison is of text and
    // not of values. The type is written along with it.
    seed_builtin_protocols(conn(), {{"Central RT", "visual_field", R"({"v": 1})"}});
    const Protocol after = fetch_protocol(conn(), before.id);
    EXPECT_EQ(after.test_type, "visual_field");
    EXPECT_EQ(after.params_json, R"({"v": 1})");
    EXPECT_EQ(after.created_at, "2000-01-01 00:00:00");
}

TEST_F(Protocols, SeedingSkipsBadTypesSilentlyAndStopsAtAFailingStatement) {
    // For a new name, a type the table refuses yields no row and no error, unlike the update
    // below.
    seed_builtin_protocols(conn(), {{"Odd", "timed", "{}"}});
    EXPECT_EQ(scalar("SELECT count(*) FROM protocols"), "0");
    seed_builtin_protocols(conn(), four);
    // An existing name with a new text and a type outside the check list: the update fails.
    try {
        // Entries run in order: New is inserted, the update of Choice RT throws, Later is not
        // reached.
        seed_builtin_protocols(conn(), {{"New", "central_rt", "{}"}, {"Choice RT", "timed", "{}"}, {"Later", "central_rt", "{}"}});
        ADD_FAILURE() << "seeded";
    } catch (const AppError& e) {
        EXPECT_EQ(e.text().rfind("database error: CHECK constraint failed", 0), 0u) << e.text();
    }
    // New is still there, so a failure does not undo the entries before it.
    EXPECT_EQ(scalar("SELECT group_concat(name) FROM protocols WHERE name IN ('New', 'Later')"), "New");
}

TEST_F(Protocols, ListsBuiltinsFirstThenByNameWithoutArchived) {
    seed_builtin_protocols(conn(), four);
    const std::string mine = add_protocol("Central RT");  // same name as a built-in: a second row
    add_protocol("alpha");
    const std::string gone = add_protocol("Beta");
    archive_protocol(conn(), gone);
    archive_protocol(conn(), gone);  // again: fine
    // The two rows named Central RT land in separate groups, and within the second group the
    // capital C comes before the small a. Beta is archived and so absent.
    EXPECT_EQ(names(list_protocols(conn())), "Central RT*,Choice RT*,Peripheral RT*,Visual field*,Central RT,alpha,");
    EXPECT_TRUE(fetch_protocol(conn(), gone).archived);
    // Matching by name is limited to built-in rows, so the user's protocol keeps its parameters.
    seed_builtin_protocols(conn(), {{"Central RT", "central_rt", R"({"v":2})"}});
    EXPECT_EQ(fetch_protocol(conn(), mine).params_json, "{}");
}

TEST_F(Protocols, SaveCreatesAndOverwritesUserProtocols) {
    // A bare 5 passes, as the parameters need only be valid JSON, not an object.
    const Protocol p = save_protocol(conn(), std::nullopt, {"Mine", "choice_rt", "5"});
    EXPECT_EQ(p.id.size(), 36u);
    EXPECT_FALSE(p.is_builtin);
    EXPECT_EQ(to_json(p), R"({"id":")" + p.id + R"(","name":"Mine","test_type":"choice_rt","params_json":"5",)"
                              R"("is_builtin":false,"archived":false,"created_at":")" + p.created_at + R"("})");
    archive_protocol(conn(), p.id);
    const Protocol q = save_protocol(conn(), p.id, {"  Renamed ", "central_rt", R"({"a":[1]})"});
    EXPECT_EQ(q.name, "  Renamed ");  // stored as sent
    EXPECT_TRUE(q.archived);          // an archived protocol stays archived
    EXPECT_EQ(q.created_at, p.created_at);
}

TEST_F(Protocols, SaveAndArchiveRefusals) {
    seed_builtin_protocols(conn(), four);
    const std::string builtin = list_protocols(conn())[0].id;
    EXPECT_APP_ERROR(save_protocol(conn(), builtin, {"x", "central_rt", "{}"}), ErrorKind::InvalidInput,
                     "built-in protocols cannot be edited; save a copy");
    EXPECT_APP_ERROR(archive_protocol(conn(), builtin), ErrorKind::InvalidInput, "built-in protocols cannot be archived");
    EXPECT_APP_ERROR(save_protocol(conn(), std::string("nope"), {"x", "central_rt", "{}"}), ErrorKind::NotFound,
                     "protocol nope");
    EXPECT_APP_ERROR(archive_protocol(conn(), "nope"), ErrorKind::NotFound, "protocol nope");
    EXPECT_APP_ERROR(fetch_protocol(conn(), "nope"), ErrorKind::NotFound, "protocol nope");
    // The parameter check comes first, even for a built-in or a missing id.
    for (const std::optional<std::string>& id : {std::optional<std::string>(builtin), std::optional<std::string>("nope"),
                                                  std::optional<std::string>()}) {
        try {
            // Empty text is not valid JSON, so all three ids end in the same error instead of the
            // built-in or not-found one.
            save_protocol(conn(), id, {"x", "central_rt", ""});
            ADD_FAILURE();
        } catch (const AppError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::InvalidInput);
            EXPECT_EQ(e.text().rfind("protocol params is not valid JSON: ", 0), 0u) << e.text();
            EXPECT_NE(e.text().find("line 1"), std::string::npos) << e.text();
        }
    }
    try {
        // The JSON is valid here, so the call gets as far as the table's CHECK, whose failure
        // comes back worded as a database error.
        save_protocol(conn(), std::nullopt, {"x", "timed", "{}"});
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_EQ(e.text().rfind("database error: CHECK constraint failed", 0), 0u) << e.text();
    }
    EXPECT_EQ(scalar("SELECT count(*) FROM protocols WHERE is_builtin = 0"), "0");
}

TEST(ProtocolReaders, InputAndBuiltinEntries) {
    const ProtocolInput in = read_text(R"(["n", "central_rt", "{}"])", read_protocol_input);
    EXPECT_EQ(in.test_type, "central_rt");
    const auto defs = read_text(R"([["a", "central_rt", "{}"], ["b", "choice_rt", "[]"]])", read_builtin_protocol_defs);
    ASSERT_EQ(defs.size(), 2u);
    EXPECT_EQ(defs[1].params_json, "[]");
    // A repeated key is reported ahead of the fields still missing. Parameters must arrive as a
    // string holding JSON; a nested object is refused.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name": "n", "test_type": "t"})", "missing field `params_json`"},
        {R"({"name": "n", "name": "m"})", "duplicate field `name`"},
        {R"(["n", "t"])", "invalid length 2, expected struct ProtocolInput with 3 elements"},
        {R"(["n", "t", "{}", "x"])", "invalid length 4, expected fewer elements in array"},
        {R"({"name": "n", "test_type": "t", "params_json": {}})", "invalid type: map, expected a string"},
        {"7", "invalid type: integer `7`, expected struct ProtocolInput"},
    };
    for (const auto& [json, message] : cases)
        EXPECT_THROW_MSG(read_text(json, read_protocol_input), json::ReadError, message);
    // Built-in entries are tuples read by position and have no object form.
    const std::pair<const char*, const char*> def_cases[] = {
        {R"([["a", "b"]])", "invalid length 2, expected a tuple of size 3"},
        {R"([["a", "b", "c", "d"]])", "invalid length 4, expected fewer elements in array"},
        {R"([["a", "b", 3]])", "invalid type: integer `3`, expected a string"},
        {R"([{"name": "a"}])", "invalid type: map, expected a tuple of size 3"},
        {R"({"a": 1})", "invalid type: map, expected a sequence"},
    };
    for (const auto& [json, message] : def_cases)
        EXPECT_THROW_MSG(read_text(json, read_builtin_protocol_defs), json::ReadError, message);
}

}  // namespace
}  // namespace corvanta::db
