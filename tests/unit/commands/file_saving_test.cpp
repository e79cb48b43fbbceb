// Saving exported files: the bytes that reach the disk and the refusals of bad byte arrays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "command_calls.h"
#include "json/reader.h"
#include "json/writer.h"

namespace corvanta::commands {
namespace {

namespace fs = std::filesystem;
using testing::call;
using testing::call_ok;
using testing::FakeApp;
using testing::OpenedApp;
using testing::quoted;

// Binary mode keeps the bytes untranslated, and the extra parentheses stop the line from being
// parsed as a function declaration. A file that cannot be opened reads as an empty string, so a
// comparison with expected content fails without a throw.
std::string read_bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(FileSaving, WritesExactlyTheBytes) {
    OpenedApp app;
    const fs::path report = app.scratch() / "report.pdf";
    EXPECT_EQ(call_ok(app, "save_binary_file", R"({"path":")" + report.string() + R"(","contents":[37,80,68,70,0,255]})"),
              "null");
    // The length 6 must be given: built from the bare literal, the string would end at the NUL
    // after %PDF and hold 4 bytes. 37, 80, 68, 70 are those four characters; 0 and 255 are the
    // ends of the byte range.
    EXPECT_EQ(read_bytes_of(report), std::string("%PDF\0\xff", 6));
    EXPECT_FALSE(fs::exists(app.scratch() / "report.partial"));

    const fs::path empty = app.scratch() / "export";
    EXPECT_EQ(call_ok(app, "save_binary_file", R"({"path":")" + empty.string() + R"(","contents":[]})"), "null");
    EXPECT_EQ(fs::file_size(empty), 0u);

    // Saving needs neither the database nor a data folder.
    FakeApp bare;
    bare.make_app_dir_unresolvable("no home");
    const fs::path csv = bare.scratch() / "list.csv";
    EXPECT_EQ(call_ok(bare, "save_binary_file", R"({"path":)" + json::quote(csv.string()) + R"(,"contents":[10]})"), "null");
    EXPECT_EQ(fs::file_size(csv), 1u);
}

// The byte array is read straight into bytes; what it refuses, and which of duplicate keys counts,
// must be what reading any other argument gives.
TEST(FileSaving, ByteArrayRefusalsAndDuplicateKeys) {
    OpenedApp app;
    const fs::path target = app.scratch() / "list.csv";
    // Left without its closing brace, so that each call below can append its own members and close
    // the object.
    const std::string path = R"({"path":)" + quoted(target);
    // 18446744073709551616 is 2^64, one past the largest unsigned 64-bit integer, and must still
    // be quoted digit for digit. The last two rows start with a valid array, so their errors can
    // only come from the second key.
    const std::pair<const char*, const char*> refused[] = {
        {R"("contents":[1,2,300])", "invalid value: integer `300`, expected u8"},
        {R"("contents":[1,"2"])", R"(invalid type: string "2", expected u8)"},
        {R"("contents":[[1]])", "invalid type: sequence, expected u8"},
        {R"("contents":[{"a":1}])", "invalid type: map, expected u8"},
        {R"("contents":[0.5])", "invalid type: floating point `0.5`, expected u8"},
        {R"("contents":[null])", "invalid type: null, expected u8"},
        {R"("contents":[18446744073709551616])", "invalid value: integer `18446744073709551616`, expected u8"},
        {R"("contents":[1],"contents":"x")", R"(invalid type: string "x", expected a sequence)"},
        {R"("contents":[1],"contents":[-3])", "invalid value: integer `-3`, expected u8"},
    };
    for (const auto& [contents, reason] : refused) {
        EXPECT_COMMAND_ERROR(call(app, "save_binary_file", path + "," + contents + "}"),
                             std::string("invalid args `contents` for command `save_binary_file`: ") + reason);
    }
    EXPECT_FALSE(fs::exists(target));

    // The 300 is out of range but is superseded by the later key, and the 999 belongs to the
    // nested object; what counts is 65, 66, which is "AB".
    call_ok(app, "save_binary_file", path + R"(,"contents":[300],"note":{"contents":[999]},"contents":[65,66]})");
    EXPECT_EQ(read_bytes_of(target), "AB");
    // A superseded value of the wrong type is no error either. The shorter content also shows that
    // the earlier "AB" is replaced whole, with no byte left over.
    call_ok(app, "save_binary_file", path + R"(,"contents":"x","contents":[67]})");
    EXPECT_EQ(read_bytes_of(target), "C");
}

}  // namespace
}  // namespace corvanta::commands
