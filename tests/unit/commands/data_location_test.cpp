// The data folder pointer, the data folder and the start-up hook.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "commands/setup.h"
#include "fake_app.h"

namespace corvanta::commands {
namespace {

namespace fs = std::filesystem;
using testing::FakeApp;
using testing::ProcessExit;

void write_pointer(const FakeApp& app, const std::string& text) {
    fs::create_directories(app.data_root());
    std::ofstream(app.data_root() / kDataLocationFileName, std::ios::binary) << text;
}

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
    for (const auto& c : cases) {
        FakeApp app;
        if (c.content) write_pointer(app, *c.content);
        EXPECT_TRUE(std::holds_alternative<LocationNotSet>(read_data_location(app))) << c.name;
        EXPECT_EQ(data_dir(app), app.data_root()) << c.name;
    }
}

TEST(ReadDataLocation, NotSetWhenAppFolderCannotBeResolved) {
    FakeApp app;
    app.make_app_dir_unresolvable("no home");
    EXPECT_TRUE(std::holds_alternative<LocationNotSet>(read_data_location(app)));
}

TEST(ReadDataLocation, PointerThatIsAFolderIsNotSet) {
    FakeApp app;
    fs::create_directories(app.data_root() / kDataLocationFileName);
    EXPECT_TRUE(std::holds_alternative<LocationNotSet>(read_data_location(app)));
}

TEST(ReadDataLocation, UsableFolderIsTrimmed) {
    FakeApp app;
    const fs::path folder = make_data_folder(app, "clinic data");
    write_pointer(app, " \t" + folder.string() + "\r\n");
    const StoredLocation location = read_data_location(app);
    ASSERT_TRUE(std::holds_alternative<UsableLocation>(location));
    EXPECT_EQ(std::get<UsableLocation>(location).folder, folder);
    EXPECT_EQ(data_dir(app), folder);
}

TEST(ReadDataLocation, UnavailableKeepsTrimmedText) {
    FakeApp app;
    const fs::path empty_folder = app.scratch() / "empty";
    fs::create_directories(empty_folder);
    const fs::path a_file = make_data_folder(app, "holder") / kDataFileName;
    const fs::path missing = app.scratch() / "unplugged drive" / "data";
    for (const fs::path& named : {empty_folder, a_file, missing}) {
        write_pointer(app, "  " + named.string() + "\n");
        const StoredLocation location = read_data_location(app);
        ASSERT_TRUE(std::holds_alternative<UnavailableLocation>(location)) << named;
        EXPECT_EQ(std::get<UnavailableLocation>(location).text, named.string());
        EXPECT_EQ(data_dir(app), app.data_root());
    }
}

TEST(DataDir, StopsWithoutAppDataFolder) {
    FakeApp app;
    app.make_app_dir_unresolvable("no home");
    EXPECT_DEATH(data_dir(app), "no app data dir");
}

}  // namespace
}  // namespace corvanta::commands
