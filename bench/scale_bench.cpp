// The store at a clinic's scale, through the dispatcher as the page calls it: listing every
// session, reading the largest session with its trials, a backup and a restore, at a tenth of
// 200 patients / 4,000 sessions / 200,000 trials up to all of it, and how each figure grows.
//
//   scale_bench                      the table of figures
//   scale_bench --write-file DIR [FACTOR]
//                                    only writes the data file DIR/corvanta.db, full size unless
//                                    FACTOR (0.01 to 1; 0.1 for a tenth) says otherwise
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/dispatch.h"
#include "commands/startup.h"
#include "folder_app.h"
#include "json/writer.h"
#include "machine.h"
#include "scale_data.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using corvanta::bench::FolderApp;
using corvanta::bench::scratch_folder;

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kFactors[] = {0.1, 0.25, 0.5, 1.0};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median of `runs` timings of `work` in milliseconds; `between` runs untimed after each.
double median_ms(int runs, const std::function<void()>& work, const std::function<void()>& between = {}) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(seconds_since(start) * 1000.0);
        if (between) between();
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The reply text of a command that must succeed; ends the benchmark otherwise.
std::string must(FolderApp& app, const char* command, const std::string& args) {
    const auto reply = corvanta::commands::dispatch(app, command, args);
    if (!reply || !reply->ok) {
        std::fprintf(stderr, "%s failed: %s\n", command, reply ? reply->json.c_str() : "not handled");
        std::exit(1);
    }
    return reply->json;
}

void remove_safety_copies(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("corvanta-before-", 0) == 0) fs::remove(entry.path());
    }
}

struct Figures {
    double factor;
    corvanta::bench::ScaleCounts counts;
    double generate_s, file_mib;
    double list_ms, list_mib;
    double largest_ms, largest_kib;
    double backup_ms, restore_ms;
};

Figures measure(double factor) {
    Figures f{};
    f.factor = factor;
    f.counts = corvanta::bench::scale_counts(factor);
    const fs::path folder = scratch_folder() / ("scale-" + std::to_string(static_cast<int>(factor * 100)));
    fs::create_directories(folder);
    const auto start = std::chrono::steady_clock::now();
    corvanta::bench::write_scale_file(folder / "corvanta.db", f.counts);
    f.generate_s = seconds_since(start);

    FolderApp app(folder);
    corvanta::commands::setup_app(app);
    std::string reply;
    f.list_ms = median_ms(7, [&] { reply = must(app, "list_all_sessions", "{}"); });
    f.list_mib = static_cast<double>(reply.size()) / kMiB;
    const std::string largest = R"({"id":")" + corvanta::bench::detail::uuid_like('s', 0) + R"("})";
    f.largest_ms = median_ms(15, [&] { reply = must(app, "get_session_with_trials", largest); });
    f.largest_kib = static_cast<double>(reply.size()) / 1024.0;

    const fs::path backup = folder / "backup" / "clinic.db";
    fs::create_directories(backup.parent_path());
    const std::string backup_args = R"({"dest":)" + corvanta::json::quote(backup.string()) + "}";
    f.backup_ms = median_ms(3, [&] { must(app, "backup_database", backup_args); });
    f.file_mib = static_cast<double>(fs::file_size(backup)) / kMiB;
    // Safety copies are named to the second; a second restore within it would find its name taken.
    const std::string restore_args = R"({"src":)" + corvanta::json::quote(backup.string()) + "}";
    f.restore_ms = median_ms(3, [&] { must(app, "restore_database", restore_args); },
                             [&] { remove_safety_copies(folder); });
    return f;
}

void print_growth(const char* label, double small, double large, double data_ratio) {
    const double ratio = small > 0 ? large / small : 0;
    std::printf("  %-34s x%-6.1f (data x%.0f)%s\n", label, ratio, data_ratio,
                ratio > data_ratio * 1.5 ? "  GROWS FASTER THAN THE DATA" : "");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--write-file") == 0) {
        const fs::path folder = argv[2];
        char* end = nullptr;
        const double factor = argc >= 4 ? std::strtod(argv[3], &end) : 1.0;
        // Below a hundredth the 1,000-trial session would leave the other sessions no trials.
        if (argc >= 4 && (end == argv[3] || *end != '\0' || !(factor >= 0.01 && factor <= 1.0))) {
            std::fprintf(stderr, "scale_bench: the factor must be a number from 0.01 to 1, not %s\n", argv[3]);
            return 2;
        }
        fs::create_directories(folder);
        corvanta::bench::write_scale_file(folder / "corvanta.db", corvanta::bench::scale_counts(factor));
        std::printf("%s\n", corvanta::bench::detail::uuid_like('s', 0).c_str());
        return 0;
    }
    corvanta::bench::print_machine();
    std::vector<Figures> rows;
    std::printf("%-6s %-22s %8s %8s %14s %16s %9s %9s\n", "scale", "patients/sessions/trials", "file MiB",
                "write s", "list_all ms", "largest ms", "backup ms", "restore ms");
    for (double factor : kFactors) {
        const Figures f = measure(factor);
        rows.push_back(f);
        char counts[40];
        std::snprintf(counts, sizeof counts, "%d/%d/%d", f.counts.patients, f.counts.sessions, f.counts.trials);
        std::printf("%-6.2f %-22s %8.1f %8.2f %7.1f (%4.1fM) %8.2f (%4.0fK) %9.0f %9.0f\n", f.factor, counts, f.file_mib,
                    f.generate_s, f.list_ms, f.list_mib, f.largest_ms, f.largest_kib, f.backup_ms, f.restore_ms);
        std::fflush(stdout);
    }
    const Figures& tenth = rows.front();
    const Figures& all = rows.back();
    const double data_ratio = all.factor / tenth.factor;
    std::printf("growth from a tenth to all of it:\n");
    print_growth("list_all_sessions", tenth.list_ms, all.list_ms, data_ratio);
    // The largest session has 1,000 trials at every size: its read should not grow at all.
    print_growth("get_session_with_trials (1,000)", tenth.largest_ms, all.largest_ms, 1);
    print_growth("backup_database", tenth.backup_ms, all.backup_ms, data_ratio);
    print_growth("restore_database", tenth.restore_ms, all.restore_ms, data_ratio);
    std::error_code ignored;
    fs::remove_all(scratch_folder(), ignored);
    return 0;
}
