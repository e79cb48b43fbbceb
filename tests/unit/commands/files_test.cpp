// The file steps: temporary names, and the order that makes a replacement durable.
#include "commands/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "command_calls.h"
#include "commands/data_location.h"

namespace corvanta::commands {
namespace {

namespace fs = std::filesystem;
using testing::call_ok;
using testing::OpenedApp;
using testing::quoted;

TEST(Files, ExtensionReplacement) {
    EXPECT_EQ(with_extension("/b/clinic.db", "db.partial"), fs::path("/b/clinic.db.partial"));
    EXPECT_EQ(with_extension("/b/clinic.sqlite", "db.partial"), fs::path("/b/clinic.db.partial"));
    EXPECT_EQ(with_extension("/b/clinic", "db.partial"), fs::path("/b/clinic.db.partial"));
    EXPECT_EQ(with_extension("/e/report.pdf", "partial"), fs::path("/e/report.partial"));
    EXPECT_EQ(with_extension("/e/export", "partial"), fs::path("/e/export.partial"));
    EXPECT_TRUE(std::regex_match(utc_file_time(), std::regex(R"(\d{4}-\d{2}-\d{2}_\d{2}-\d{2}-\d{2})")));
}

// Records every flush and rename the file steps make, by the path each one concerns.
class RecordedCalls {
public:
    RecordedCalls() : saved_(durability_calls()) {
        log_ = &entries_;
        durability_calls() = {record_sync, record_rename};
    }
    ~RecordedCalls() {
        durability_calls() = saved_;
        log_ = nullptr;
    }
    const std::vector<std::string>& entries() const { return entries_; }

private:
    static int record_sync(int fd) {
        std::error_code ec;
        log_->push_back("sync " + fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string());
        return ::fsync(fd);
    }
    static int record_rename(const char* from, const char* to) {
        log_->push_back("rename " + fs::weakly_canonical(from).string() + " -> " + fs::weakly_canonical(to).string());
        return ::rename(from, to);
    }

    static inline std::vector<std::string>* log_ = nullptr;
    DurabilityCalls saved_;
    std::vector<std::string> entries_;
};

// Flushed before the rename, so the name never points at content still in the cache; the folder
// after it, so the rename itself survives a power cut.
std::vector<std::string> replacement(const fs::path& temp, const fs::path& target) {
    const fs::path t = fs::weakly_canonical(temp);
    const fs::path d = fs::weakly_canonical(target);
    return {"sync " + t.string(), "rename " + t.string() + " -> " + d.string(), "sync " + d.parent_path().string()};
}

TEST(Files, ReplacementsFlushTheTemporaryThenRenameThenFlushTheFolder) {
    OpenedApp app;
    const fs::path backup = app.scratch() / "clinic.db";
    const fs::path report = app.scratch() / "report.pdf";
    const fs::path folder = app.scratch() / "moved";
    fs::create_directories(folder);
    {
        RecordedCalls calls;
        call_ok(app, "backup_database", R"({"dest":)" + quoted(backup) + "}");
        EXPECT_EQ(calls.entries(), replacement(app.scratch() / "clinic.db.partial", backup));
    }
    {
        RecordedCalls calls;
        call_ok(app, "save_binary_file", R"({"path":)" + quoted(report) + R"(,"contents":[37,80]})");
        EXPECT_EQ(calls.entries(), replacement(app.scratch() / "report.partial", report));
    }
    {
        RecordedCalls calls;
        call_ok(app, "set_data_location", R"({"destDir":)" + quoted(folder) + "}");
        // The new data file is complete on the disk before the pointer names it.
        std::vector<std::string> expected{"sync " + fs::weakly_canonical(folder / kDataFileName).string()};
        for (std::string& step : replacement(app.data_root() / "data_location.tmp", app.data_root() / kDataLocationFileName))
            expected.push_back(std::move(step));
        EXPECT_EQ(calls.entries(), expected);
    }
}

}  // namespace
}  // namespace corvanta::commands
