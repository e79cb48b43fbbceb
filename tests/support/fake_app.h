#pragma once
// An application handle for headless tests: a fresh temporary app data folder, a message box
// that records what it was asked to show, and an exit that throws instead of ending the process.
#include <filesystem>
#include <string>
#include <vector>

#include "shell/app_handle.h"
#include "shell/state.h"

namespace corvanta::testing {

// Thrown by FakeApp::exit_process so a test can see the exit code.
struct ProcessExit {
    int code;
};

struct RecordedMessage {
    shell::MessageLevel level;
    std::string title;
    std::string text;
};

// A folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class FakeApp : public shell::AppHandle {
public:
    FakeApp();

    shell::PathResult app_data_dir() const override;
    shell::StateRegistry& state() override { return state_; }
    void message_box(shell::MessageLevel level, const std::string& title,
                     const std::string& text) override;
    [[noreturn]] void exit_process(int code) override;

    // The folder that app_data_dir() answers (it is not created until something writes there).
    const std::filesystem::path& data_root() const { return app_dir_; }
    // Makes app_data_dir() answer `folder` from now on.
    void use_app_dir(std::filesystem::path folder) { app_dir_ = std::move(folder); }
    // Makes app_data_dir() fail with `error` from now on.
    void make_app_dir_unresolvable(std::string error) { resolve_error_ = std::move(error); }
    // A scratch folder beside the app data folder, for backups, exports and moved data.
    const std::filesystem::path& scratch() const { return scratch_; }

    std::vector<RecordedMessage> messages;

private:
    TempDir root_;
    std::filesystem::path app_dir_;
    std::filesystem::path scratch_;
    std::string resolve_error_;
    shell::StateRegistry state_;
};

}  // namespace corvanta::testing
