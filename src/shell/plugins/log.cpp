// The page's log records, written by the program's log at its level.
#include "shell/paths.h"
#include "shell/plugins/builtin_plugins.h"

namespace corvanta::shell {

namespace {

class LogPlugin final : public Plugin {
public:
    explicit LogPlugin(LogLevel max_level) : max_level_(max_level) {}

    std::string_view name() const override { return "log"; }

    void initialize(Runtime&) override {
        const PathResult dir = app_log_dir_from_env();
        std::optional<std::filesystem::path> file;
        if (dir.path) file = *dir.path / kLogFileName;
        Logger::instance().configure(max_level_, file);
    }

    bool invoke(Runtime&, Invocation& call) override {
        if (call.command != "log") return false;
        const std::optional<LogLevel> level = level_from_number(call.args.required("level", json::read_i64));
        if (!level) throw std::invalid_argument("unknown log level");
        std::string target = "webview";
        if (std::optional<std::string> location = call.args.optional_string("location")) target += ":" + *location;
        Logger::instance().write(*level, target, call.args.string("message"));
        call.resolve();
        return true;
    }

private:
    LogLevel max_level_;
};

}  // namespace

std::unique_ptr<Plugin> log_plugin(LogLevel max_level) { return std::make_unique<LogPlugin>(max_level); }

}  // namespace corvanta::shell
