#pragma once
// What the program's commands and start-up hook need of the running application.
// The GTK backend implements it; tests give it temporary folders and a recording message box.
#include <filesystem>
#include <optional>
#include <string>

#include "shell/state.h"

namespace corvanta::shell {

enum class MessageLevel { Info, Warning, Error };

// A resolved folder, or the reason it could not be resolved.
struct PathResult {
    std::optional<std::filesystem::path> path;
    std::string error;
};

class AppHandle {
public:
    virtual ~AppHandle() = default;

    // The per-user app data folder of "com.corvanta.app".
    virtual PathResult app_data_dir() const = 0;

    virtual StateRegistry& state() = 0;

    // A blocking native message box with one OK button.
    virtual void message_box(MessageLevel level, const std::string& title, const std::string& text) = 0;

    // Ends the process with `code`.
    [[noreturn]] virtual void exit_process(int code) = 0;
};

}  // namespace corvanta::shell
