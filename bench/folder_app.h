#pragma once
// An application handle whose app data folder is a given folder, for benchmarks that run
// commands through the dispatcher without a window.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell/app_handle.h"

namespace corvanta::bench {

class FolderApp : public shell::AppHandle {
public:
    explicit FolderApp(std::filesystem::path folder) : folder_(std::move(folder)) {}
    shell::PathResult app_data_dir() const override { return {folder_, {}}; }
    shell::StateRegistry& state() override { return state_; }
    void message_box(shell::MessageLevel, const std::string& title, const std::string& text) override {
        std::fprintf(stderr, "%s\n%s\n", title.c_str(), text.c_str());
    }
    [[noreturn]] void exit_process(int code) override { std::exit(code); }

private:
    std::filesystem::path folder_;
    shell::StateRegistry state_;
};

}  // namespace corvanta::bench
