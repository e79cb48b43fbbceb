#pragma once
// What the shell core asks of a windowing backend. The GTK backend implements it; unit tests
// use a recording fake.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/app_handle.h"

namespace corvanta::shell {

struct WindowState {
    bool maximized = false;
    bool minimized = false;
    bool fullscreen = false;
    bool focused = false;
    bool visible = false;
    bool decorated = false;
    bool resizable = false;
    bool always_on_top = false;
    int inner_width = 0;  // physical pixels
    int inner_height = 0;
    int outer_width = 0;
    int outer_height = 0;
    double scale_factor = 1.0;
    std::string title;
};

class Window {
public:
    virtual ~Window() = default;

    virtual const std::string& label() const = 0;
    virtual WindowState state() const = 0;

    virtual void minimize() = 0;
    virtual void unminimize() = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    virtual void close() = 0;
    virtual void set_fullscreen(bool on) = 0;
    virtual void set_always_on_top(bool on) = 0;
    virtual void set_focus() = 0;
    // Starts a window move driven by the pointer button that is down; false when none is.
    virtual bool start_dragging() = 0;
    // Runs `script` in the window's page.
    virtual void run_script(const std::string& script) = 0;
};

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;
};

struct FileDialogRequest {
    bool save = false;
    bool directory = false;
    bool multiple = false;
    std::string title;
    std::optional<std::string> default_path;
    std::vector<FileFilter> filters;
};

struct MessageDialogRequest {
    MessageLevel kind = MessageLevel::Info;
    std::string title;
    std::string message;
    std::optional<std::string> ok_label;
};

// Chosen paths, or nullopt when the user cancelled.
using FileDialogResult = std::optional<std::vector<std::string>>;

using WatchId = unsigned;

class Platform {
public:
    virtual ~Platform() = default;

    virtual Window* find_window(std::string_view label) = 0;

    virtual void show_file_dialog(Window* parent, const FileDialogRequest& request,
                                  std::function<void(FileDialogResult)> done) = 0;
    virtual void show_message_dialog(Window* parent, const MessageDialogRequest& request,
                                     std::function<void()> done) = 0;

    // Hand a URL to the system's default handler; the error text on failure.
    virtual std::optional<std::string> open_url(const std::string& url) = 0;
    // Show the items in the file manager, selected; the error text on failure.
    virtual std::optional<std::string> reveal_items(const std::vector<std::filesystem::path>& paths) = 0;

    // Starts a fresh copy of the program with this launch's arguments; the reason when it could
    // not be started. Ending this process after a success is the caller's part. `program` names
    // another program file to start in place of this one (an installed update).
    virtual std::optional<std::string> start_fresh_copy(const std::optional<std::filesystem::path>& program) = 0;
    [[noreturn]] virtual void exit(int code) = 0;

    // Calls `on_readable` on the event loop whenever `fd` can be read, until unwatch_fd(id).
    virtual WatchId watch_fd(int fd, std::function<void()> on_readable) = 0;
    virtual void unwatch_fd(WatchId id) = 0;

    // Runs `work` on the event loop's thread, after the current event; callable from any thread.
    virtual void dispatch(std::function<void()> work) = 0;
};

}  // namespace corvanta::shell
