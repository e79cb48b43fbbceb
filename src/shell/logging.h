#pragma once
// The program's log: records at or above the configured level go to standard output and to the
// log file in the per-user log folder.
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::shell {

// Numbered as the page's log calls number them.
enum class LogLevel { Trace = 1, Debug = 2, Info = 3, Warn = 4, Error = 5 };

class Logger {
public:
    static Logger& instance();

    // `file`: the log file to append to (its folder is created); nullopt for standard output only.
    void configure(LogLevel max_level, std::optional<std::filesystem::path> file, std::FILE* console = stdout);
    bool enabled(LogLevel level) const;
    void write(LogLevel level, std::string_view target, std::string_view message);
    void flush();
    // Stops writing anywhere; used by tests that configured a temporary file.
    void reset();

    ~Logger();

private:
    mutable std::mutex mutex_;
    bool configured_ = false;
    LogLevel max_level_ = LogLevel::Info;
    std::FILE* console_ = nullptr;
    std::FILE* file_ = nullptr;
};

// The log file's name inside the log folder.
inline constexpr std::string_view kLogFileName = "Corvanta.log";

std::string_view level_name(LogLevel level);
std::optional<LogLevel> level_from_number(long long number);

void log_info(std::string_view target, std::string_view message);
void log_error(std::string_view target, std::string_view message);

}  // namespace corvanta::shell
