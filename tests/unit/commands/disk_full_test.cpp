// A disk that fills while a backup or an export is written: the target keeps its old content or
// gets the complete new one, never part of it, and the answer says what went wrong. The small
// disk is a tmpfs mounted by the test; without the right to mount one the tests are skipped.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "command_calls.h"

namespace corvanta::commands {
namespace {

namespace fs = std::filesystem;
using testing::call;
using testing::call_ok;
using testing::exec_sql;
using testing::OpenedApp;
using testing::query_one;
using testing::quoted;

// A tmpfs of `size` mounted on a fresh folder for the test's life.
class SmallDisk {
public:
    explicit SmallDisk(const char* size) : folder_(dir_.path() / "disk") {
        fs::create_directories(folder_);
        const std::string options = std::string("size=") + size;
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            skip_reason_ = std::string("cannot mount a small tmpfs here: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& skip_reason() const { return skip_reason_; }
    fs::path operator/(const char* name) const { return folder_ / name; }

private:
    testing::TempDir dir_;
    fs::path folder_;
    bool mounted_ = false;
    std::string skip_reason_;
};

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// `count` bytes as the page sends them: a JSON array of numbers.
std::string byte_array(std::size_t count, int value) {
    std::string out = "[";
    for (std::size_t i = 0; i < count; ++i) out += (i ? "," : "") + std::to_string(value);
    return out + "]";
}

void expect_words(const Reply& reply, const std::string& prefix, const char* words) {
    EXPECT_FALSE(reply.ok);
    EXPECT_TRUE(reply.json.starts_with("\"" + prefix)) << reply.json;
    EXPECT_NE(reply.json.find(words), std::string::npos) << reply.json;
}

TEST(DiskFull, BackupKeepsTheEarlierBackupWholeAndSaysTheDiskIsFull) {
    SmallDisk disk("1m");
    if (!disk.mounted()) GTEST_SKIP() << disk.skip_reason();
    OpenedApp app;
    testing::add_patient(app, "First");
    const fs::path target = disk / "clinic.db";
    const std::string args = R"({"dest":)" + quoted(target) + "}";
    call_ok(app, "backup_database", args);
    testing::add_patient(app, "Second");
    // A backup that fits replaces the earlier one completely.
    call_ok(app, "backup_database", args);
    EXPECT_EQ(query_one(target, "SELECT count(*) FROM patients"), "2");
    const std::string earlier = bytes_of(target);

    // Three megabytes of notes do not fit on the disk.
    exec_sql(app.data_file(),
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
             "INSERT INTO patients (id, first_name, last_name, notes) "
             "SELECT printf('p-%04d', i), 'Given', 'Family', printf('%.1000c', 'x') FROM n;");
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        // The second attempt first clears what the first left at the temporary path.
        expect_words(call(app, "backup_database", args), "database error: ", "full");
        EXPECT_TRUE(bytes_of(target) == earlier) << "the earlier backup changed";
        EXPECT_EQ(query_one(target, "PRAGMA integrity_check"), "ok");
    }
    EXPECT_EQ(query_one(app.data_file(), "SELECT count(*) FROM patients"), "3002");
}

TEST(DiskFull, ExportKeepsTheEarlierFileWholeAndSaysTheDiskIsFull) {
    SmallDisk disk("1m");
    if (!disk.mounted()) GTEST_SKIP() << disk.skip_reason();
    OpenedApp app;
    const fs::path target = disk / "report.pdf";
    auto save = [&](std::size_t count, int value) {
        return call(app, "save_binary_file",
                    R"({"path":)" + quoted(target) + R"(,"contents":)" + byte_array(count, value) + "}");
    };
    EXPECT_TRUE(save(200 * 1024, 1).ok);
    const std::string earlier = bytes_of(target);
    ASSERT_EQ(earlier, std::string(200 * 1024, '\1'));

    // The earlier file and the new one together do not fit.
    expect_words(save(900 * 1024, 2), "io error: ", "No space left on device");
    EXPECT_TRUE(bytes_of(target) == earlier) << "the earlier export changed";

    // A smaller file still fits once the half-written temporary is truncated, and lands whole.
    EXPECT_TRUE(save(300 * 1024, 3).ok);
    EXPECT_TRUE(bytes_of(target) == std::string(300 * 1024, '\3')) << "the new export is not whole";
}

}  // namespace
}  // namespace corvanta::commands
