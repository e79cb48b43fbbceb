/*
 * Implements the shell's window and platform interfaces in memory, so shell code runs without a
 * desktop. Calls leave their traces in public fields, and the answers come from other public
 * fields that a test sets beforehand. Work passed to dispatch() crosses threads through a locked
 * queue and runs on whichever thread calls run_dispatched() or run_until(). That queue is the one
 * thing under the mutex; the other fields are meant for the test's thread.
 */
#pragma once
// A recording platform for shell tests: one window "main", dialogs answered by the test, work
// posted to the UI thread kept until the test runs it.
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/platform.h"

namespace corvanta::testing {

// Carries the exit code from FakePlatform::exit() to the test. It does not derive from
// std::exception, so a handler for that type on the way lets it through.
struct PlatformExit {
    int code;
};

class FakeWindow : public shell::Window {
public:
    const std::string& label() const override { return label_; }
    shell::WindowState state() const override { return state_; }
    // State changes are logged and also applied to state_, so a later query sees them: after
    // maximize(), state().maximized is true.
    void minimize() override { record("minimize"), state_.minimized = true; }
    void unminimize() override { record("unminimize"), state_.minimized = false; }
    void maximize() override { record("maximize"), state_.maximized = true; }
    void unmaximize() override { record("unmaximize"), state_.maximized = false; }
    // Logged only: state_ is untouched and find_window() still returns the window.
    void close() override { record("close"); }
    void set_fullscreen(bool on) override { record(on ? "fullscreen on" : "fullscreen off"), state_.fullscreen = on; }
    void set_always_on_top(bool on) override { record(on ? "on top" : "not on top"); }
    void set_focus() override { record("focus"), state_.focused = true; }
    // The comma yields its right side, so the result is button_down; a refused drag is logged as
    // well.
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
        // Answers inside the call, so the command that asked has its result before
        // show_file_dialog() returns.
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
        // Replaces the earlier list, whereas open_url() adds to its own.
        revealed = paths;
        return std::nullopt;
    }
    std::optional<std::string> start_fresh_copy(const std::optional<std::filesystem::path>& program) override {
        ++copies_started;
        started_program = program;
        // Runs after the count and program are stored and before start_failure is read, so the
        // hook can inspect the first two and still change the answer.
        if (on_start_copy) on_start_copy();
        return start_failure;
    }
    // Throwing honours [[noreturn]] and keeps the test process alive.
    [[noreturn]] void exit(int code) override { throw PlatformExit{code}; }
    shell::WatchId watch_fd(int fd, std::function<void()> on_readable) override {
        // The increment comes first, so ids start at 1, and an id is not handed out again after
        // unwatch_fd().
        watched[++last_watch] = {fd, std::move(on_readable)};
        return last_watch;
    }
    void unwatch_fd(shell::WatchId id) override { watched.erase(id); }
    // Queued from any thread; run by the test with run_dispatched(), as the event loop would.
    void dispatch(std::function<void()> work) override {
        std::lock_guard guard(dispatch_mutex_);
        dispatched_.push_back(std::move(work));
    }
    std::size_t run_dispatched() {
        std::deque<std::function<void()>> work;
        {
            std::lock_guard guard(dispatch_mutex_);
            // Takes the whole queue under the lock and runs it without, so an item may call
            // dispatch() itself without deadlocking. What it posts waits for the next call.
            work.swap(dispatched_);
        }
        for (auto& item : work) item();
        return work.size();
    }
    // Runs posted work, as the event loop would, until `done` or the timeout; whether `done`.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            // The deadline is looked at between batches only; an item that blocks is not
            // interrupted.
            if (std::chrono::steady_clock::now() > end) return false;
            // Sleeps only when nothing was queued, so chained work runs without delay.
            if (run_dispatched() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    FakeWindow window;
    bool has_window = true;
    shell::FileDialogResult file_answer;
    std::vector<shell::FileDialogRequest> file_requests;
    std::vector<shell::MessageDialogRequest> message_requests;
    std::vector<std::string> opened;
    std::vector<std::filesystem::path> revealed;
    struct Watch {
        int fd;
        std::function<void()> on_readable;
    };
    std::map<shell::WatchId, Watch> watched;
    shell::WatchId last_watch = 0;
    // nullopt: the fresh copy starts; otherwise the reason it did not.
    std::optional<std::string> start_failure = "exec refused";
    std::function<void()> on_start_copy;
    int copies_started = 0;
    std::optional<std::filesystem::path> started_program;  // the program file of the last copy

private:
    std::mutex dispatch_mutex_;
    std::deque<std::function<void()>> dispatched_;
};

}  // namespace corvanta::testing
