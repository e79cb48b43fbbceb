// Child of the crash-consistency test. "prepare APPDIR" opens the data file and prints the id of
// a new patient; "complete APPDIR PATIENT" writes "ready" once the data file is open, then creates
// and completes sessions of 1,000 trials until it is killed; "restore APPDIR BACKUP..." writes
// "ready", then restores the backups in turn until it is killed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "commands/dispatch.h"
#include "commands/startup.h"

namespace {

using corvanta::commands::dispatch;

// Works in a folder given from outside and never removes it, so the next process finds what a
// killed one left.
class FolderApp : public corvanta::shell::AppHandle {
public:
    explicit FolderApp(std::filesystem::path folder) : folder_(std::move(folder)) {}
    corvanta::shell::PathResult app_data_dir() const override { return {folder_, {}}; }
    corvanta::shell::StateRegistry& state() override { return state_; }
    void message_box(corvanta::shell::MessageLevel, const std::string& title, const std::string& text) override {
        // Messages go to stderr because the parent reads the patient id or "ready" from stdout.
        std::fprintf(stderr, "%s\n%s\n", title.c_str(), text.c_str());
    }
    [[noreturn]] void exit_process(int code) override { std::exit(code); }

private:
    std::filesystem::path folder_;
    corvanta::shell::StateRegistry state_;
};

// Any unhandled or failed command ends the process with code 2. The parent expects death by
// SIGKILL, so such an exit shows up in the wait status.
nlohmann::json call(FolderApp& app, const char* command, const nlohmann::json& args) {
    const auto reply = dispatch(app, command, args.dump());
    if (!reply || !reply->ok) {
        std::fprintf(stderr, "%s failed: %s\n", command, reply ? reply->json.c_str() : "not handled");
        std::exit(2);
    }
    return nlohmann::json::parse(reply->json);
}

nlohmann::json thousand_trials() {
    nlohmann::json trials = nlohmann::json::array();
    for (int i = 0; i < 1000; ++i) {
        // Values vary with i: every tenth trial from 0 is a catch trial, 100 in all, and rt_ms
        // runs from 250 to 346, starting again at i = 97.
        trials.push_back({{"session_id", ""},
                          {"trial_index", i},
                          {"is_catch", i % 10 == 0},
                          {"stim_json", R"({"eccDeg":10,"dirDeg":45})"},
                          {"onset_ts_ms", 1000.0 + i * 1500.0},
                          {"response_key", "Space"},
                          {"rt_ms", 250.0 + i % 97},
                          {"outcome", "hit"},
                          {"frame_drops", 0},
                          {"extra_json", nullptr}});
    }
    return trials;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 64;
    FolderApp app(argv[2]);
    corvanta::commands::setup_app(app);
    if (std::strcmp(argv[1], "prepare") == 0) {
        const auto patient = call(app, "create_patient", {{"input", {{"first_name", "Crash"}, {"last_name", "Test"}}}});
        std::printf("%s\n", patient.at("id").get<std::string>().c_str());
        return 0;
    }
    if (std::strcmp(argv[1], "restore") == 0 && argc >= 4) {
        std::printf("ready\n");
        // Stdout is a pipe under the test and therefore buffered; without the flush the parent
        // would keep waiting for "ready".
        std::fflush(stdout);
        // Cycles through the backups: with two of them argc is 5, so turns 0, 1, 2 use argv[3],
        // argv[4], argv[3].
        for (int turn = 0;; ++turn) call(app, "restore_database", {{"src", argv[3 + turn % (argc - 3)]}});
    }
    // A "restore" without any backup also ends up here and returns 64.
    if (std::strcmp(argv[1], "complete") != 0 || argc < 4) return 64;
    const nlohmann::json session_input = {{"patient_id", argv[3]},
                                          {"protocol_snapshot_json", "{}"},
                                          {"test_type", "peripheral_rt"},
                                          {"session_label", "pre"},
                                          {"rng_seed", 7},
                                          {"calibration_json", R"({"screenWidthMm":530,"viewingDistanceCm":60})"}};
    // Built once before "ready", so the time until the kill is spent in the commands, not in
    // preparing data.
    const nlohmann::json trials = thousand_trials();
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        // Two separate commands: a kill between them leaves a session in progress without trials,
        // which the test counts as interrupted. A completed one must have all 1,000.
        const auto session = call(app, "create_session", {{"input", session_input}});
        call(app, "complete_session",
             {{"sessionId", session.at("id")}, {"trials", trials}, {"summaryJson", R"({"n":1000})"}, {"status", "completed"}});
    }
}
