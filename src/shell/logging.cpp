#include "shell/logging.h"

#include <ctime>
#include <system_error>

namespace corvanta::shell {

namespace fs = std::filesystem;

namespace {

// A log larger than this is set aside at start as the one previous log.
constexpr std::uintmax_t kRotateBytes = 1024 * 1024;

std::string timestamp_prefix() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "[%Y-%m-%d][%H:%M:%S]", &local);
    return text;
}

}  // namespace

Logger& Logger::instance() {
    static Logger logger;
    return logger;
}

Logger::~Logger() { reset(); }

void Logger::configure(LogLevel max_level, std::optional<fs::path> file, std::FILE* console) {
    std::lock_guard guard(mutex_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
    max_level_ = max_level;
    console_ = console;
    configured_ = true;
    if (!file) return;
    std::error_code ec;
    fs::create_directories(file->parent_path(), ec);
    if (fs::file_size(*file, ec) > kRotateBytes && !ec) {
        fs::path previous = *file;
        previous += ".old";
        fs::rename(*file, previous, ec);
    }
    file_ = std::fopen(file->c_str(), "ae");
}

bool Logger::enabled(LogLevel level) const {
    std::lock_guard guard(mutex_);
    return configured_ && static_cast<int>(level) >= static_cast<int>(max_level_);
}

void Logger::write(LogLevel level, std::string_view target, std::string_view message) {
    if (!enabled(level)) return;
    std::string line = timestamp_prefix();
    line += "[";
    line += target;
    line += "][";
    line += level_name(level);
    line += "] ";
    line += message;
    line += "\n";
    std::lock_guard guard(mutex_);
    if (console_) {
        std::fwrite(line.data(), 1, line.size(), console_);
        std::fflush(console_);
    }
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fflush(file_);
    }
}

void Logger::flush() {
    std::lock_guard guard(mutex_);
    if (console_) std::fflush(console_);
    if (file_) std::fflush(file_);
}

void Logger::reset() {
    std::lock_guard guard(mutex_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
    console_ = nullptr;
    configured_ = false;
}

std::string_view level_name(LogLevel level) {
    switch (level) {
        case LogLevel::Trace: return "TRACE";
        case LogLevel::Debug: return "DEBUG";
        case LogLevel::Info: return "INFO";
        case LogLevel::Warn: return "WARN";
        case LogLevel::Error: return "ERROR";
    }
    return "INFO";
}

std::optional<LogLevel> level_from_number(long long number) {
    if (number < 1 || number > 5) return std::nullopt;
    return static_cast<LogLevel>(number);
}

void log_info(std::string_view target, std::string_view message) {
    Logger::instance().write(LogLevel::Info, target, message);
}

void log_error(std::string_view target, std::string_view message) {
    Logger::instance().write(LogLevel::Error, target, message);
}

}  // namespace corvanta::shell
