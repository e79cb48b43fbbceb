// Single instance, process control, logging and file-system access.
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "shell/paths.h"
#include "shell/plugins.h"
#include "shell/single_instance.h"

namespace corvanta::shell {

namespace {

using json = nlohmann::json;

std::string current_folder() {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::string() : cwd.string();
}

class SingleInstancePlugin final : public Plugin {
public:
    explicit SingleInstancePlugin(SecondInstanceCallback callback) : callback_(std::move(callback)) {}

    std::string_view name() const override { return "single-instance"; }

    void initialize(Runtime& runtime) override {
        const std::optional<std::filesystem::path> path = single_instance_socket_path();
        if (!path) return;
        InstanceLock lock = InstanceLock::acquire(*path, Handover{runtime.arguments, current_folder()});
        if (lock.outcome() == InstanceLock::Outcome::HandedOver) runtime.platform.exit(0);
        if (lock.outcome() != InstanceLock::Outcome::Primary) return;
        lock_ = std::make_unique<InstanceLock>(std::move(lock));
        runtime.platform.watch_fd(lock_->fd(), [this, &runtime] {
            if (std::optional<Handover> handover = lock_->accept_one()) callback_(runtime, handover->args, handover->cwd);
        });
    }

    // The fresh copy must become the running instance, not hand over to this one.
    void prepare_restart() override { lock_.reset(); }

private:
    SecondInstanceCallback callback_;
    std::unique_ptr<InstanceLock> lock_;
};

class ProcessPlugin final : public Plugin {
public:
    std::string_view name() const override { return "process"; }

    bool invoke(Runtime& runtime, Invocation& call) override {
        if (call.command == "exit") {
            const int code = call.args.contains("code") ? call.args.at("code").get<int>() : 0;
            runtime.platform.exit(code);
        }
        if (call.command == "restart") {
            call.reject("restart failed: " + runtime.platform.restart());
            return true;
        }
        return false;
    }
};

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
        const std::optional<LogLevel> level = level_from_number(call.args.at("level").get<long long>());
        if (!level) throw std::invalid_argument("unknown log level");
        std::string target = "webview";
        if (auto it = call.args.find("location"); it != call.args.end() && it->is_string()) {
            target += ":" + it->get<std::string>();
        }
        Logger::instance().write(*level, target, call.args.at("message").get<std::string>());
        call.resolve();
        return true;
    }

private:
    LogLevel max_level_;
};

// The granted file-system commands have an empty scope: they reach no path at all.
class FsPlugin final : public Plugin {
public:
    std::string_view name() const override { return "fs"; }

    bool invoke(Runtime&, Invocation& call) override {
        if (call.command.starts_with("scope-")) return false;
        std::string path;
        for (const char* key : {"path", "rid"}) {
            if (auto it = call.args.find(key); it != call.args.end()) {
                path = it->is_string() ? it->get<std::string>() : it->dump();
                break;
            }
        }
        call.reject("forbidden path: " + path);
        return true;
    }
};

}  // namespace

std::unique_ptr<Plugin> single_instance_plugin(SecondInstanceCallback callback) {
    return std::make_unique<SingleInstancePlugin>(std::move(callback));
}
std::unique_ptr<Plugin> process_plugin() { return std::make_unique<ProcessPlugin>(); }
std::unique_ptr<Plugin> log_plugin(LogLevel max_level) { return std::make_unique<LogPlugin>(max_level); }
std::unique_ptr<Plugin> fs_plugin() { return std::make_unique<FsPlugin>(); }

}  // namespace corvanta::shell
