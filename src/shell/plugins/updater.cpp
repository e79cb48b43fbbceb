// The updater plugin. The network work runs on the updater's own threads; every answer and
// progress event comes back to the UI thread through the platform's dispatch, so the window never
// waits on a download.
#include "shell/plugins/updater.h"

#include <cstdint>
#include <cstdlib>
#include <map>

#include <nlohmann/json.hpp>

#include "shell/logging.h"
#include "shell/page_scripts.h"
#include "updater/package.h"
#include "updater/updater.h"

namespace corvanta::shell {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr std::string_view kProgressEvent = "updater:progress";
constexpr std::string_view kNotARelease =
    "this copy of the program was not installed from a release package, so it cannot replace itself";

json optional_text(const std::optional<std::string>& text) { return text ? json(*text) : json(nullptr); }

// The page's update object.
json update_json(std::int32_t rid, const updater::Update& update) {
    json manifest = json::parse(update.raw_json, nullptr, false);
    if (manifest.is_discarded()) manifest = nullptr;
    return {{"rid", rid},
            {"available", true},
            {"currentVersion", update.current_version},
            {"version", update.version},
            {"date", optional_text(update.pub_date)},
            {"body", optional_text(update.notes)},
            {"rawJson", std::move(manifest)}};
}

json progress_json(std::int32_t rid, const updater::Progress& progress) {
    return {{"rid", rid},
            {"received", progress.received},
            {"total", progress.total ? json(*progress.total) : json(nullptr)}};
}

// What the UI thread keeps between calls. Work finishing after the plugin is gone finds it expired.
struct UpdaterState {
    std::map<std::int32_t, updater::Update> updates;  // offered by a check, by resource id
    std::int32_t next_rid = 1;
    bool installing = false;
};

class UpdaterPlugin final : public Plugin {
public:
    UpdaterPlugin(DataFolderLookup data_folder, std::optional<UpdaterSetup> setup)
        : data_folder_(std::move(data_folder)), setup_(std::move(setup)) {}

    ~UpdaterPlugin() override {
        // Cancels and joins the workers before the state they report to goes.
        updater_.reset();
    }

    std::string_view name() const override { return "updater"; }

    void initialize(Runtime& runtime) override {
        if (!setup_) {
            setup_ = updater_setup(runtime.automation, [](const char* name) -> std::optional<std::string> {
                const char* value = std::getenv(name);
                return value ? std::optional<std::string>(value) : std::nullopt;
            });
        }
        updater_ = std::make_unique<updater::Updater>(setup_->config, setup_->transport);
    }

    // A fresh copy may start from the install folder: no swap of it may still be under way.
    void prepare_restart(Runtime&) override { updater_.reset(); }
    void restart_failed(Runtime& runtime) override { initialize(runtime); }

    bool invoke(Runtime& runtime, Invocation& call) override {
        if (!updater_) initialize(runtime);
        if (call.command == "check") {
            check(runtime, call);
            return true;
        }
        if (call.command == "download_and_install") {
            download_and_install(runtime, call);
            return true;
        }
        return false;
    }

private:
    void check(Runtime& runtime, Invocation& call) {
        if (setup_->config.endpoint.empty()) {
            call.resolve(nullptr);
            return;
        }
        Platform& platform = runtime.platform;
        std::weak_ptr<UpdaterState> weak = state_;
        // Only beside a release folder does the check tidy up what killed installs left.
        std::optional<fs::path> release;
        if (setup_->install_dir && is_release_folder(*setup_->install_dir)) release = setup_->install_dir;
        updater_->check([&platform, weak, respond = call.respond](updater::CheckResult result) {
            platform.dispatch([weak, respond, result = std::move(result)] {
                const auto state = weak.lock();
                if (!state) return;
                if (result.error) {
                    log_info("updater", "the update check failed: " + *result.error);
                    respond(IpcReply::error(*result.error));
                    return;
                }
                if (!result.update) {
                    respond(IpcReply::value(nullptr));
                    return;
                }
                const std::int32_t rid = state->next_rid++;
                state->updates[rid] = *result.update;
                respond(IpcReply::value(update_json(rid, *result.update)));
            });
        }, std::move(release));
    }

    void download_and_install(Runtime& runtime, Invocation& call) {
        const std::int32_t rid = call.args.required("rid", read_i32);
        const auto found = state_->updates.find(rid);
        if (found == state_->updates.end()) {
            call.reject("that update is no longer available");
            return;
        }
        if (state_->installing) {
            call.reject("an update is already being installed");
            return;
        }
        if (!setup_->install_dir || !is_release_folder(*setup_->install_dir)) {
            call.reject(kNotARelease);
            return;
        }
        state_->installing = true;
        const fs::path install_dir = *setup_->install_dir;
        log_info("updater", "installing version " + found->second.version + " into " + install_dir.string());

        Platform& platform = runtime.platform;
        auto thinner = std::make_shared<ProgressThinner>();
        const std::string label = call.window_label;
        updater::ProgressFn on_progress = [&platform, thinner, rid, label](const updater::Progress& p) {
            if (!thinner->should_post(p, ProgressThinner::Clock::now())) return;
            platform.dispatch([&platform, rid, label, p] {
                if (Window* window = platform.find_window(label))
                    window->run_script(page_event_script(kProgressEvent, progress_json(rid, p)));
            });
        };
        std::weak_ptr<UpdaterState> weak = state_;
        std::optional<fs::path> data_folder = data_folder_ ? data_folder_(runtime.app) : std::nullopt;
        updater_->download_and_install(
            found->second, install_dir, std::move(data_folder), std::move(on_progress),
            [&platform, &runtime, weak, rid, install_dir, respond = call.respond](updater::InstallResult result) {
                platform.dispatch([&runtime, weak, rid, install_dir, respond, result = std::move(result)] {
                    const auto state = weak.lock();
                    if (!state) return;
                    state->installing = false;
                    if (result.status != updater::InstallResult::Status::installed) {
                        log_error("updater", "the update was not installed: " + result.error);
                        respond(IpcReply::error(result.error));
                        return;
                    }
                    state->updates.erase(rid);
                    // The old program file now lies in a removed folder; a restart starts the new one.
                    runtime.restart_program = install_dir / updater::kProgramFileName;
                    log_info("updater", "the update was installed");
                    respond(IpcReply::value(nullptr));
                });
            });
    }

    DataFolderLookup data_folder_;
    std::optional<UpdaterSetup> setup_;
    std::shared_ptr<UpdaterState> state_ = std::make_shared<UpdaterState>();
    std::unique_ptr<updater::Updater> updater_;
};

}  // namespace

bool is_release_folder(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / kReleaseMarker, ec) &&
           fs::is_regular_file(folder / updater::kProgramFileName, ec);
}

UpdaterSetup updater_setup(bool automation, const EnvLookup& env) {
    UpdaterSetup setup;
    setup.install_dir = updater::installed_program_folder();
    if (!automation) return setup;
    // A test run never reaches the real release host: without a test endpoint there is no check.
    setup.config.endpoint = env("CORVANTA_UPDATE_ENDPOINT").value_or("");
    if (std::optional<std::string> key = env("CORVANTA_UPDATE_PUBKEY"); key && !key->empty())
        setup.config.public_key = *key;
    setup.transport.ca_file = env("CORVANTA_UPDATE_CA_FILE").value_or("");
    return setup;
}

bool ProgressThinner::should_post(const updater::Progress& progress, Clock::time_point now) {
    const bool complete = progress.total && progress.received >= *progress.total;
    if (!complete && last_ && now - *last_ < kInterval) return false;
    last_ = now;
    return true;
}

std::unique_ptr<Plugin> updater_plugin(DataFolderLookup data_folder, std::optional<UpdaterSetup> setup) {
    return std::make_unique<UpdaterPlugin>(std::move(data_folder), std::move(setup));
}

}  // namespace corvanta::shell
