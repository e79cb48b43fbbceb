// Saving a 20 MiB export through the dispatcher, as the page sends it (a JSON array of byte
// values): its time, and how far it raises the peak memory beside the file's size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "commands/dispatch.h"
#include "json/writer.h"
#include "scratch_folder.h"
#include "shell/app_handle.h"

namespace {

namespace fs = std::filesystem;

// 20u << 20 is 20 x 1,048,576 = 20,971,520 bytes. The request text is built from this count and
// main divides the peak by it, so both follow a change here; the benchmark's name and the printed
// label state the 20 MiB separately.
constexpr std::size_t kFileBytes = 20u << 20;
constexpr double kMiB = 1024.0 * 1024.0;
// The page's request text is the caller's; what the command adds on top of it is the measure.
constexpr double kPeakTargetTimesFile = 3.0;

using corvanta::bench::scratch_folder;

// Keeps its data folder inside the scratch folder, so main's final removal takes it along, and
// drops message boxes so they don't mix with the printed figures.
class BenchApp : public corvanta::shell::AppHandle {
public:
    corvanta::shell::PathResult app_data_dir() const override { return {scratch_folder() / "appdata", {}}; }
    corvanta::shell::StateRegistry& state() override { return state_; }
    void message_box(corvanta::shell::MessageLevel, const std::string&, const std::string&) override {}
    [[noreturn]] void exit_process(int code) override { std::exit(code); }

private:
    corvanta::shell::StateRegistry state_;
};

// The resident-set figure of /proc/self/status named `field` ("VmRSS:", "VmHWM:"), in bytes.
double status_bytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string name;
    double kib = 0;
    // Reads the file word by word: a word that isn't the wanted field has the rest of its line
    // skipped, which leaves the next line's name as the next word. A missing field or unreadable
    // file gives 0.
    while (status >> name) {
        if (name == field) {
            status >> kib;
            return kib * 1024.0;
        }
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

// Makes VmHWM start again from the current resident set.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Built on the first call and kept for the whole run. The benchmark calls it before its loop, so
// neither the building time nor this text's memory counts towards a save.
const std::string& request_text() {
    static const std::string text = [] {
        // The fixed seed gives the same bytes, and so the same request length, on every run.
        std::mt19937 random(7);
        std::string out = R"({"path":)" + corvanta::json::quote((scratch_folder() / "report.pdf").string()) +
                          R"(,"contents":[)";
        // A byte value takes at most three digits and a comma, hence four characters each, plus
        // two for the closing "]}". Reserving them up front avoids regrowing a string of tens of
        // MiB.
        out.reserve(kFileBytes * 4 + out.size() + 2);
        for (std::size_t i = 0; i < kFileBytes; ++i) {
            if (i > 0) out.push_back(',');
            out += std::to_string(random() & 0xff);
        }
        out += "]}";
        return out;
    }();
    return text;
}

// Filled by the benchmark and read by main once the runs are over; the peak is the largest raise
// over the iterations.
double peak_raise = 0;
double seconds_per_save = 0;

void BM_SaveBinaryFile_20MiB(benchmark::State& state) {
    BenchApp app;
    const std::string& args = request_text();
    double total_seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The peak is reset before the baseline is read, so that VmHWM minus this baseline is what
        // the save itself added and not a leftover from an earlier iteration.
        reset_peak();
        const double before = status_bytes("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        state.ResumeTiming();
        const auto reply = corvanta::commands::dispatch(app, "save_binary_file", args);
        state.PauseTiming();
        total_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!reply || !reply->ok) {
            state.SkipWithError(reply ? reply->json.c_str() : "not handled");
            break;
        }
        peak_raise = std::max(peak_raise, status_bytes("VmHWM:") - before);
        state.ResumeTiming();
    }
    seconds_per_save = state.iterations() > 0 ? total_seconds / static_cast<double>(state.iterations()) : 0;
    state.counters["file_MiB"] = static_cast<double>(kFileBytes) / kMiB;
    state.counters["peak_MiB"] = peak_raise / kMiB;
    state.counters["request_MiB"] = static_cast<double>(args.size()) / kMiB;
}

BENCHMARK(BM_SaveBinaryFile_20MiB)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // A raise of 50 MiB gives 50 / 20 = 2.50x, within the target. The verdict is only printed: the
    // exit code is 0 either way.
    const double times = peak_raise / static_cast<double>(kFileBytes);
    std::printf("%-48s %.0f MiB file in %.0f ms, peak +%.0f MiB: %.2fx the file (target <= %.1fx) %s\n",
                "save_binary_file, 20 MiB as a JSON byte array", static_cast<double>(kFileBytes) / kMiB,
                seconds_per_save * 1000.0, peak_raise / kMiB, times, kPeakTargetTimesFile,
                times <= kPeakTargetTimesFile ? "ok" : "OVER");
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(scratch_folder(), ignored);
    return 0;
}
