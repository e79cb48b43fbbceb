// One running instance per user: the first launch listens, a later one hands over and ends.
#include <filesystem>

#include "shell/paths.h"
#include "shell/plugins/builtin_plugins.h"
#include "shell/single_instance.h"

namespace corvanta::shell {

namespace {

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
        path_ = single_instance_socket_path();
        if (!path_) return;
        InstanceLock lock = InstanceLock::acquire(*path_, Handover{runtime.arguments, current_folder()});
        if (lock.outcome() == InstanceLock::Outcome::HandedOver) runtime.platform.exit(0);
        hold(runtime, std::move(lock));
    }

    // The fresh copy must become the running instance, not hand over to this one.
    void prepare_restart(Runtime& runtime) override { release(runtime); }

    void restart_failed(Runtime& runtime) override {
        if (!released_) return;
        released_ = false;
        InstanceLock lock = InstanceLock::acquire(*path_, Handover{runtime.arguments, current_folder()});
        // Another launch became the running instance in that moment: this one keeps its window.
        if (lock.outcome() != InstanceLock::Outcome::Primary) {
            log_error("single-instance", "the instance socket could not be taken back after a failed restart");
        }
        hold(runtime, std::move(lock));
    }

private:
    void hold(Runtime& runtime, InstanceLock lock) {
        if (lock.outcome() != InstanceLock::Outcome::Primary) return;
        lock_ = std::make_unique<InstanceLock>(std::move(lock));
        watch_ = runtime.platform.watch_fd(lock_->fd(), [this, &runtime] {
            if (!lock_) return;
            if (std::optional<Handover> handover = lock_->accept_one()) callback_(runtime, handover->args, handover->cwd);
        });
    }

    void release(Runtime& runtime) {
        if (!lock_) return;
        runtime.platform.unwatch_fd(watch_);
        lock_.reset();
        released_ = true;
    }

    SecondInstanceCallback callback_;
    std::optional<std::filesystem::path> path_;
    std::unique_ptr<InstanceLock> lock_;
    WatchId watch_ = 0;
    bool released_ = false;  // for a restart that may still fail
};

}  // namespace

std::unique_ptr<Plugin> single_instance_plugin(SecondInstanceCallback callback) {
    return std::make_unique<SingleInstancePlugin>(std::move(callback));
}

}  // namespace corvanta::shell
