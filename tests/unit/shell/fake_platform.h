#pragma once
// A recording platform for shell tests: one window "main", dialogs answered by the test.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/platform.h"

namespace corvanta::testing {

struct PlatformExit {
    int code;
};

class FakeWindow : public shell::Window {
public:
    const std::string& label() const override { return label_; }
    shell::WindowState state() const override { return state_; }
    void minimize() override { record("minimize"), state_.minimized = true; }
    void unminimize() override { record("unminimize"), state_.minimized = false; }
    void maximize() override { record("maximize"), state_.maximized = true; }
    void unmaximize() override { record("unmaximize"), state_.maximized = false; }
    void close() override { record("close"); }
    void set_fullscreen(bool on) override { record(on ? "fullscreen on" : "fullscreen off"), state_.fullscreen = on; }
    void set_always_on_top(bool on) override { record(on ? "on top" : "not on top"); }
    void set_focus() override { record("focus"), state_.focused = true; }
    bool start_dragging() override { return record("drag"), button_down; }
    void run_script(const std::string& script) override { scripts.push_back(script); }

    std::vector<std::string> calls;
    std::vector<std::string> scripts;
    bool button_down = true;
    shell::WindowState state_;

private:
    void record(const char* call) { calls.emplace_back(call); }
    std::string label_ = "main";
};

class FakePlatform : public shell::Platform {
public:
    shell::Window* find_window(std::string_view label) override {
        return has_window && label == window.label() ? &window : nullptr;
    }
    void show_file_dialog(shell::Window*, const shell::FileDialogRequest& request,
                          std::function<void(shell::FileDialogResult)> done) override {
        file_requests.push_back(request);
        done(file_answer);
    }
    void show_message_dialog(shell::Window*, const shell::MessageDialogRequest& request,
                             std::function<void()> done) override {
        message_requests.push_back(request);
        done();
    }
    std::optional<std::string> open_url(const std::string& url) override {
        opened.push_back(url);
        return std::nullopt;
    }
    std::optional<std::string> reveal_items(const std::vector<std::filesystem::path>& paths) override {
        revealed = paths;
        return std::nullopt;
    }
    std::string restart() override { return "exec refused"; }
    [[noreturn]] void exit(int code) override { throw PlatformExit{code}; }
    void watch_fd(int fd, std::function<void()> on_readable) override { watched[fd] = std::move(on_readable); }

    FakeWindow window;
    bool has_window = true;
    shell::FileDialogResult file_answer;
    std::vector<shell::FileDialogRequest> file_requests;
    std::vector<shell::MessageDialogRequest> message_requests;
    std::vector<std::string> opened;
    std::vector<std::filesystem::path> revealed;
    std::map<int, std::function<void()>> watched;
};

}  // namespace corvanta::testing
