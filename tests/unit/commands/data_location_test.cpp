// The data folder pointer, the data folder, and moving the data file to another folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "command_calls.h"
#include "commands/data_location.h"
#include "db/database.h"
#include "fake_app.h"
#include "json/reader.h"
#include "json/writer.h"

namespace corvanta::commands {
namespace {

namespace fs = std::filesystem;
using testing::add_patient;
using testing::call;
using testing::call_ok;
using testing::dump_rows;
using testing::expect_error_prefix;
using testing::FakeApp;
using testing::fill_some_data;
using testing::OpenedApp;
using testing::query_one;
using testing::quoted;
using testing::write_pointer;
using testing::write_text;

// One NUL byte is no database, yet UsableFolderIsTrimmed accepts such a folder, so the reading
// tests depend on the data file being present and not on its content. The temporary stream closes
// at the end of its statement, so the byte is on disk before the folder is returned.
fs::path make_data_folder(const FakeApp& app, const std::string& name) {
    const fs::path folder = app.scratch() / name;
    fs::create_directories(folder);
    std::ofstream(folder / kDataFileName).put('\0');
    return folder;
}

TEST(ReadDataLocation, NotSetWithoutUsablePointerText) {
    const struct {
        const char* name;
        std::optional<std::string> content;  // nullopt: no pointer file
    } cases[] = {
        {"absent", std::nullopt},
        {"empty", ""},
        {"blanks and line ends", "  \r\n\t \n"},
        {"no-break and ideographic spaces", "\u00a0\u3000"},
        {"not UTF-8", "\xff\xfe/folder"},
    };
    // A fresh app per case keeps one case's pointer file from reaching the next.
    for (const auto& c : cases) {
        FakeApp app;
        // An empty string still counts as a value here, so "empty" writes a pointer file of no
        // bytes, while "absent" writes no file at all.
        if (c.content) write_pointer(app, *c.content);
        EXPECT_TRUE(std::holds_alternative<LocationNotSet>(read_data_location(app))) << c.name;
        EXPECT_EQ(data_dir(app), app.data_root()) << c.name;
    }
}

// Reading the location reports "not set" when there is no app folder to look in. data_dir, which
// must return some folder, ends the process in the same state; see StopsWithoutAppDataFolder.
TEST(ReadDataLocation, NotSetWhenAppFolderCannotBeResolved) {
    FakeApp app;
    app.make_app_dir_unresolvable("no home");
    EXPECT_TRUE(std::holds_alternative<LocationNotSet>(read_data_location(app)));
}

TEST(ReadDataLocation, PointerThatIsAFolderIsNotSet) {
    FakeApp app;
    // Something exists at the pointer's path but cannot be read as text. That has to end as "not
    // set", not as an error or an unavailable location.
    fs::create_directories(app.data_root() / kDataLocationFileName);
    EXPECT_TRUE(std::holds_alternative<LocationNotSet>(read_data_location(app)));
}

TEST(ReadDataLocation, UsableFolderIsTrimmed) {
    FakeApp app;
    const fs::path folder = make_data_folder(app, "clinic data");
    // Blanks before and after the path must go, but the space inside "clinic data" must stay, or
    // the folder would not be found.
    write_pointer(app, " \t" + folder.string() + "\r\n");
    const StoredLocation location = read_data_location(app);
    ASSERT_TRUE(std::holds_alternative<UsableLocation>(location));
    EXPECT_EQ(std::get<UsableLocation>(location).folder, folder);
    EXPECT_EQ(data_dir(app), folder);
}

// Unavailable differs from not set in that the pointer does name something, and that text is kept.
// The four cases are a folder without a data file, a path that is itself a file, a path that does
// not exist, and a path with a NUL byte in it. In each of them data_dir falls back to the default
// folder.
TEST(ReadDataLocation, UnavailableKeepsTrimmedText) {
    FakeApp app;
    const fs::path empty_folder = app.scratch() / "empty";
    fs::create_directories(empty_folder);
    const fs::path a_file = make_data_folder(app, "holder") / kDataFileName;
    const fs::path missing = app.scratch() / "unplugged drive" / "data";
    // Cut short at the NUL byte it would name a usable folder.
    const fs::path cut = make_data_folder(app, "cut").string() + std::string(1, '\0') + "rest";
    for (const fs::path& named : {empty_folder, a_file, missing, cut}) {
        write_pointer(app, "  " + named.string() + "\n");
        const StoredLocation location = read_data_location(app);
        ASSERT_TRUE(std::holds_alternative<UnavailableLocation>(location)) << named;
        // Both sides are std::string, so the comparison runs over the full length. For the NUL
        // case this shows that the text was not shortened to the part before the NUL.
        EXPECT_EQ(std::get<UnavailableLocation>(location).text, named.string());
        EXPECT_EQ(data_dir(app), app.data_root());
    }
}

TEST(DataDir, StopsWithoutAppDataFolder) {
    FakeApp app;
    app.make_app_dir_unresolvable("no home");
    EXPECT_DEATH(data_dir(app), "no app data dir");
}

// All refusals run against one app, so the two checks after the loop cover them together: any case
// that changed the rows or left a pointer behind would show there.
TEST(Move, RefusedFolders) {
    OpenedApp app;
    fill_some_data(app);
    const std::string rows = dump_rows(app.data_file());
    const fs::path a_file = app.scratch() / "file.txt";
    write_text(a_file, "x");
    const fs::path occupied = app.scratch() / "occupied";
    fs::create_directories(occupied);
    // The file is empty, so it is the presence of the name that refuses the folder, not a readable
    // database in it.
    write_text(occupied / kDataFileName, "");
    // This spells the current data folder through its parent and a final dot, so comparing path
    // text would miss it. The folder holds the data file too, so the "already in that folder"
    // check has to win over "already contains".
    const fs::path same_folder_other_form = app.data_root() / ".." / app.data_root().filename() / ".";
    // A link to nothing would have the copy write wherever it points.
    const fs::path dangling = app.scratch() / "dangling";
    fs::create_directories(dangling);
    fs::create_symlink(app.scratch() / "nowhere.db", dangling / kDataFileName);
    // The pointer is read back trimmed, so the next start would look for another folder.
    const fs::path trailing_space = app.scratch() / "trailing ";
    // A tab is trimmed from the pointer just as a space is, so it is refused with the same message
    // even though that message speaks of a space.
    const fs::path trailing_tab = app.scratch() / "tab\t";
    fs::create_directories(trailing_space);
    fs::create_directories(trailing_tab);
    const char* padded = "that folder's name begins or ends with a space; choose another folder";

    const struct {
        fs::path dest;
        const char* message;
    } cases[] = {
        {a_file, "the chosen location is not a folder"},
        {app.scratch() / "missing", "the chosen location is not a folder"},
        {same_folder_other_form, "the data file is already in that folder"},
        {occupied,
         "that folder already contains a Corvanta data file. Choose a different folder, or move that file away first."},
        {dangling,
         "that folder already contains a Corvanta data file. Choose a different folder, or move that file away first."},
        {trailing_space, padded},
        {trailing_tab, padded},
    };
    for (const auto& c : cases) {
        EXPECT_COMMAND_ERROR(call(app, "set_data_location", R"({"destDir":)" + quoted(c.dest) + "}"), c.message);
    }
    EXPECT_EQ(dump_rows(app.data_file()), rows);
    EXPECT_FALSE(fs::exists(app.data_root() / kDataLocationFileName));
}

// Only an entry that is there is "already contains"; a look-up that fails for another reason is
// an io error.
TEST(Move, LookUpFailureIsAnIoError) {
    OpenedApp app;
    // A folder whose path just fits, so that the data file's path inside it is too long to look up.
    fs::path folder = app.scratch();
    // The loop ends with a path of 4084 to 4090 bytes. From 3880, room is 210, so a 200-byte name
    // plus its separator gives 4081; then room is 9, and an 8-byte name gives 4090. Even at 4084,
    // the separator and the 11 bytes of "corvanta.db" make 4096, one more than the 4095 Linux
    // allows. Names of 200 bytes stay below the usual limit of 255 for one component.
    while (folder.native().size() < 4084) {
        const std::size_t room = 4090 - folder.native().size();
        folder /= std::string(std::min<std::size_t>(room - 1, 200), 'd');
    }
    ASSERT_LE(folder.native().size(), 4095u);
    fs::create_directories(folder);
    // The folder itself must be reachable. Otherwise the command could refuse it as "not a folder"
    // and the look-up of the data file would not be tested.
    ASSERT_TRUE(fs::is_directory(folder));
    EXPECT_COMMAND_ERROR(call(app, "set_data_location", R"({"destDir":)" + quoted(folder) + "}"),
                         "io error: " + std::make_error_code(std::errc::filename_too_long).message());
    EXPECT_FALSE(fs::exists(app.data_root() / kDataLocationFileName));
}

TEST(Move, SwitchesToTheNewFolder) {
    OpenedApp app;
    fill_some_data(app);
    const std::string rows = dump_rows(app.data_file());
    const fs::path folder = app.scratch() / "practice data";
    fs::create_directories(folder);
    // The trailing separator shows whether the path is stored as sent: the pointer must hold
    // exactly these bytes, with no line end added and nothing normalized.
    const std::string as_sent = folder.string() + "/";

    EXPECT_EQ(call_ok(app, "set_data_location", R"({"destDir":)" + json::quote(as_sent) + "}"), "null");
    std::ifstream pointer(app.data_root() / kDataLocationFileName, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(pointer), {}), as_sent);
    // The pointer is written through this temporary, which must not outlive a successful move.
    EXPECT_FALSE(fs::exists(app.data_root() / "data_location.tmp"));
    EXPECT_EQ(dump_rows(folder / kDataFileName), rows);
    // Appending to a path that already ends in a separator adds no second one, so the reported
    // path has a single slash before the file name.
    EXPECT_EQ(call_ok(app, "get_data_file_path"), quoted(fs::path(as_sent) / kDataFileName));

    // This checks that the running app itself has switched, not just the pointer: the new patient
    // makes two in the new file, while the old file keeps its rows.
    add_patient(app, "Moved");
    EXPECT_EQ(query_one(folder / kDataFileName, "SELECT count(*) FROM patients"), "2");
    // The old file is left as it was.
    EXPECT_EQ(dump_rows(app.data_file()), rows);
}

TEST(Move, PointerThatCannotBeWrittenKeepsEverything) {
    OpenedApp app;
    fill_some_data(app);
    const fs::path folder = app.scratch() / "elsewhere";
    fs::create_directories(folder);
    // A folder where the pointer's temporary must go makes its write fail.
    fs::create_directories(app.data_root() / "data_location.tmp" / "inside");

    // Only the start is compared, because the rest is the system's own wording.
    expect_error_prefix(call(app, "set_data_location", R"({"destDir":)" + quoted(folder) + "}"), "io error: ");
    // A copy left behind would make a second try fail, since a folder that already contains a data
    // file is refused.
    EXPECT_FALSE(fs::exists(folder / kDataFileName));
    EXPECT_FALSE(fs::exists(app.data_root() / kDataLocationFileName));
    EXPECT_EQ(call_ok(app, "get_data_file_path"), quoted(app.data_file()));
    // The database must still be open on the old file and accept writes after the failed move.
    add_patient(app, "Stayed");
    EXPECT_EQ(query_one(app.data_file(), "SELECT count(*) FROM patients"), "2");
}

TEST(Move, DataFolderThatDisappearsFallsBackToTheDefaultPath) {
    OpenedApp app;
    const fs::path folder = app.scratch() / "usb";
    fs::create_directories(folder);
    call_ok(app, "set_data_location", R"({"destDir":)" + quoted(folder) + "}");
    // Renaming the folder stands in for a drive being pulled. The pointer still names the old
    // path, which now leads nowhere, so the reported path falls back to the default folder.
    fs::rename(folder, app.scratch() / "unplugged");
    EXPECT_EQ(call_ok(app, "get_data_file_path"), quoted(app.data_file()));
}

// A file that cannot be opened gives an empty string, the same as an empty file. Callers that must
// tell the two apart also check that the file exists, as the failure test below does.
std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Puts seams of the move in place for one test and restores them after it.
class SeamsInPlace {
public:
    // move_seams() gives access to state shared by the whole process, so the previous seams are
    // copied here before a test replaces some of them.
    SeamsInPlace() : saved_(move_seams()) {}
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
    // Without it, later tests in the same process would run with this test's seams.
    ~SeamsInPlace() { move_seams() = saved_; }

private:
    MoveSeams saved_;
};

// A move that fails after the pointer was written leaves the pointer byte for byte as it was and
// the data where it was.
TEST(Move, FailureAfterThePointerWasWrittenPutsTheOldPointerBack) {
    const struct {
        const char* name;
        bool custom_folder_before;
    } cases[] = {{"no pointer before", false}, {"a custom folder before", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedApp app;
        if (c.custom_folder_before) {
            const fs::path first = app.scratch() / "first";
            fs::create_directories(first);
            // The first move stores a path with a trailing separator. If the failed move rewrote
            // the pointer from a normalized path instead of restoring its bytes, the comparison
            // below would notice.
            call_ok(app, "set_data_location", R"({"destDir":)" + json::quote(first.string() + "/") + "}");
        }
        fill_some_data(app);
        const fs::path pointer = app.data_root() / kDataLocationFileName;
        // Existence is recorded apart from the bytes because bytes_of gives the same empty string
        // for an absent pointer and an empty one.
        const bool had_pointer = fs::exists(pointer);
        const std::string pointer_bytes = bytes_of(pointer);
        const std::string path_before = call_ok(app, "get_data_file_path");
        // The reply is a JSON string, so it is parsed to get the plain path that dump_rows can
        // open.
        const std::string rows = dump_rows(json::parse(path_before).text);

        // Created after the first move, so that one runs with the normal seams. It is destroyed at
        // the end of each pass, so the next case can set up its custom folder without the failure.
        SeamsInPlace seams;
        move_seams().after_pointer_written = [](const fs::path&) { throw db::AppError::io("the drive was unplugged"); };
        const fs::path folder = app.scratch() / "second";
        fs::create_directories(folder);
        EXPECT_COMMAND_ERROR(call(app, "set_data_location", R"({"destDir":)" + quoted(folder) + "}"),
                             "io error: the drive was unplugged");

        EXPECT_EQ(fs::exists(pointer), had_pointer);
        EXPECT_EQ(bytes_of(pointer), pointer_bytes);
        EXPECT_FALSE(fs::exists(app.data_root() / "data_location.tmp"));
        EXPECT_FALSE(fs::exists(folder / kDataFileName));
        EXPECT_EQ(call_ok(app, "get_data_file_path"), path_before);
        EXPECT_EQ(dump_rows(json::parse(path_before).text), rows);
        // Two patients at the old path show that the app not only reports the old file but still
        // writes to it.
        add_patient(app, "After");
        EXPECT_EQ(query_one(json::parse(path_before).text, "SELECT count(*) FROM patients"), "2");
    }
}

TEST(DataFolderInside, ResolvesBothPathsFirst) {
    testing::TempDir dir;
    const fs::path program = dir.path() / "program";
    fs::create_directories(program / "resources");
    fs::create_directories(dir.path() / "programs");
    // The link lets the same folder be named in two ways, which a comparison of plain path text
    // would treat as different.
    fs::create_directory_symlink(program, dir.path() / "link");
    const struct {
        fs::path data;
        bool inside;
    } cases[] = {
        {program, true},
        {program / "", true},
        {program / "resources", true},
        {program / "resources" / "not yet made", true},
        {dir.path() / "link" / "resources", true},
        {dir.path() / "programs" / ".." / "program", true},
        {dir.path(), false},
        {dir.path() / "programs", false},  // shares the start of the name only
        {dir.path() / "programs" / ".." / "other", false},
    };
    // Being inside includes the program folder itself, and a path that does not exist yet is still
    // judged. The comparison has to go by whole path components: "programs" begins with "program"
    // but is a folder beside it.
    for (const auto& c : cases) EXPECT_EQ(data_folder_inside(c.data, program), c.inside) << c.data;
    // The folder given through a link or with a trailing separator is the same folder.
    EXPECT_TRUE(data_folder_inside(program / "resources", dir.path() / "link"));
    EXPECT_TRUE(data_folder_inside(program / "resources", program / ""));
}

// An update replaces the program's folder whole, so the data may not move into it.
TEST(Move, RefusesTheProgramsFolder) {
    OpenedApp app;
    fill_some_data(app);
    SeamsInPlace seams;
    // The replacement below captures nothing, and a lambda can use a static without capturing it.
    // The value is assigned separately because the scratch folder belongs to this run of the test.
    static fs::path program_folder;
    program_folder = app.scratch() / "program";
    fs::create_directories(program_folder / "resources");
    fs::create_directory_symlink(program_folder, app.scratch() / "shortcut");
    move_seams().program_folder = []() -> std::optional<fs::path> { return program_folder; };
    // The same folder is reached directly, through a subfolder, through a link and through "..",
    // so the command must resolve the destination before it compares.
    for (const fs::path& dest : {program_folder, program_folder / "resources", app.scratch() / "shortcut" / "resources",
                                 program_folder / "resources" / ".." / "."}) {
        EXPECT_COMMAND_ERROR(call(app, "set_data_location", R"({"destDir":)" + quoted(dest) + "}"),
                             "the data folder cannot be inside the program's folder; choose another folder");
    }
    EXPECT_FALSE(fs::exists(app.data_root() / kDataLocationFileName));
    EXPECT_FALSE(fs::exists(program_folder / kDataFileName));
    // The folder beside it is fine.
    fs::create_directories(app.scratch() / "program data");
    EXPECT_EQ(call_ok(app, "set_data_location", R"({"destDir":)" + quoted(app.scratch() / "program data") + "}"), "null");
}

TEST(Move, TheRunningProgramsFolderIsTheDefault) {
    // Reads the seam without replacing it, so it relies on the tests above having put the original
    // back.
    const std::optional<fs::path> folder = move_seams().program_folder();
    ASSERT_TRUE(folder.has_value());
    // Compares the identity of the two folders rather than their spelling. On Linux /proc/self/exe
    // is a link to the running executable, and canonical follows it.
    EXPECT_TRUE(fs::equivalent(*folder, fs::canonical("/proc/self/exe").parent_path()));
}

}  // namespace
}  // namespace corvanta::commands
