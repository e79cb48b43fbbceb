/*
 * Runs the updater plugin against a local HTTPS server and a throwaway install folder. A test
 * publishes a manifest and perhaps a signed package, calls check to get a resource id, and passes
 * that id to download_and_install. The install works on another thread, while its progress and
 * answer come back through the fake platform's queue, which the test has to drain itself. Later
 * tests cover how a restart interacts with an install, how leftovers are tidied, which environment
 * settings count, and how progress messages are thinned out.
 */
#include "shell/plugins/updater.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "fake_app.h"
#include "fake_platform.h"
#include "shell/plugins/builtin_plugins.h"
#include "updater_fixture.h"

namespace corvanta::shell {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using updater::testing::make_zip;
using updater::testing::noise;
using updater::testing::SigningKey;
using updater::testing::to_base64;
using updater::testing::write_file;

// Holds a fake installation beside the server and builds the plugin late, so a test can change the
// setup first. After a later change a test resets plugin_, and the next call builds a new plugin
// from the current setup.
class UpdaterPlugin : public updater::testing::ServedTest {
protected:
    void SetUp() override {
        install_ = install_root_.path() / "corvanta";
        fs::create_directories(install_);
        write_file(install_ / "corvanta", "old program");
        // The marker makes the folder count as installed from a release package. Without it an
        // install is refused and leftovers beside the folder are not tidied.
        write_file(install_ / kReleaseMarker, "");
        setup_.config.current_version = "0.1.0";
        setup_.config.target = "linux-x86_64";
        setup_.config.public_key = key_.public_key_config();
        setup_.transport.ca_file = server_->ca_file();
        setup_.install_dir = install_;
        // The offered version equals the current one, so a check answers null until a test calls
        // offer.
        publish_manifest(R"({"version":"0.1.0","platforms":{}})");
    }

    // Points the endpoint at the new text as well, which also undoes an endpoint that a test had
    // set by hand.
    void publish_manifest(const std::string& text) { setup_.config.endpoint = publish("latest.json", text); }

    // The package served and the bytes signed are separate arguments, so a test can serve a
    // package whose signature belongs to other bytes. Passing the same string twice gives a valid
    // offer.
    void offer(const std::string& package, const std::string& signed_bytes) {
        const json manifest = {{"version", "0.2.0"},
                               {"notes", "Clearer results."},
                               {"pub_date", "2027-01-05T10:00:00Z"},
                               {"platforms",
                                {{"linux-x86_64",
                                  {{"url", publish("package.zip", package)},
                                   {"signature", to_base64(key_.sign(signed_bytes))}}}}}};
        publish_manifest(manifest.dump());
    }

    // Builds and initializes on first use and then returns the same plugin. Resource ids are used
    // with the plugin that issued them, so don't reset between a check and its install.
    std::unique_ptr<Plugin>& plugin() {
        if (!plugin_) {
            // The folder is read from the fixture each time the plugin asks, not fixed when the
            // plugin is built.
            plugin_ = updater_plugin([this](const AppHandle&) { return data_folder_; }, setup_);
            plugin_->initialize(runtime_);
        }
        return plugin_;
    }

    // Calls a command and runs the UI thread's queue, as the event loop would, until it answers.
    IpcReply call(const std::string& command, const json& args = json::object()) {
        // The reply callback captures this local by reference, so the answer has to arrive before
        // the function returns; the loop below waits for that.
        std::optional<IpcReply> answer;
        Invocation invocation{"main", "updater", command, ArgumentReader(command, args.dump()),
                              [&](IpcReply r) {
                                  EXPECT_FALSE(answer) << "answered twice";
                                  answer = r;
                              }};
        try {
            EXPECT_TRUE(plugin()->invoke(runtime_, invocation)) << command;
        } catch (const ArgumentError& e) {
            answer = IpcReply::error(e.what());  // as the router answers it
        }
        // The deadline turns a lost answer into a failed expectation instead of a hanging test
        // run. The pause is taken only when the queue was empty, so waiting work is not slowed
        // down.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!answer && std::chrono::steady_clock::now() < deadline) {
            if (platform_.run_dispatched() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(answer) << command << " never answered";
        // After a timeout this gives a default reply, so the caller goes on without reading an
        // empty optional.
        return answer.value_or(IpcReply{});
    }

    json value_of(const IpcReply& reply) {
        EXPECT_TRUE(reply.ok) << reply.json;
        return json::parse(reply.json);
    }
    // An unexpected success yields an empty text instead of being parsed as a string, which would
    // throw for an object and hide the real failure.
    std::string error_of(const IpcReply& reply) {
        EXPECT_FALSE(reply.ok) << reply.json;
        return reply.ok ? "" : json::parse(reply.json).get<std::string>();
    }

    // Each call makes a new offer with its own id, so keep the result when the same offer is
    // needed twice.
    std::int32_t checked_rid() { return value_of(call("check")).at("rid").get<std::int32_t>(); }

    // Picks the progress messages out of the scripts sent to the window, in the order they were
    // sent.
    std::vector<json> progress_events() const {
        const std::string prefix = "window.__CORVANTA_IPC__&&window.__CORVANTA_IPC__.__emit(\"updater:progress\",";
        std::vector<json> events;
        for (const std::string& script : platform_.window.scripts) {
            // Searching backwards from position 0 can match only at the start, so this is a
            // starts-with test.
            if (script.rfind(prefix, 0) != 0) continue;
            // Cuts off the prefix and the two characters that close the call. If a script is 50
            // characters longer than the prefix, 48 remain, and they must be valid JSON.
            events.push_back(json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 2)));
        }
        return events;
    }

    SigningKey key_;
    testing::TempDir install_root_;
    fs::path install_;
    UpdaterSetup setup_;
    testing::TempDir data_root_;
    // Takes its value from data_root_, which therefore has to be declared first. A test may point
    // it elsewhere or clear it.
    std::optional<fs::path> data_folder_ = data_root_.path();
    testing::FakeApp app_;
    testing::FakePlatform platform_;
    // Refers to app_ and platform_, so both must be declared above it.
    Runtime runtime_{app_, platform_, false, {"corvanta"}};
    // Declared last so that it is destroyed first, while the runtime, the platform and the folder
    // read by its callback still exist.
    std::unique_ptr<Plugin> plugin_;
};

TEST_F(UpdaterPlugin, CheckAnswersNothingOrTheOfferedUpdateOrTheFailure) {
    EXPECT_EQ(call("check").json, "null");

    const std::string package = make_zip({{"corvanta", "new program", 0755}});
    offer(package, package);
    // The endpoint changed after the plugin was built, so a new one is needed to see the offer.
    plugin_.reset();
    const json update = value_of(call("check"));
    EXPECT_EQ(update.at("available"), true);
    EXPECT_EQ(update.at("version"), "0.2.0");
    EXPECT_EQ(update.at("currentVersion"), "0.1.0");
    EXPECT_EQ(update.at("date"), "2027-01-05T10:00:00Z");
    EXPECT_EQ(update.at("body"), "Clearer results.");
    EXPECT_EQ(update.at("rawJson").at("version"), "0.2.0");
    EXPECT_NE(value_of(call("check")).at("rid"), update.at("rid")) << "each offer is its own resource";

    // Reserves a port where nobody answers, so the connection fails without leaving this machine.
    const updater::testing::ClosedPort closed;
    setup_.config.endpoint = "https://127.0.0.1:" + std::to_string(closed.port()) + "/latest.json";
    plugin_.reset();
    EXPECT_EQ(error_of(call("check")), "the update server could not be reached");
    publish_manifest("not json");
    plugin_.reset();
    EXPECT_EQ(error_of(call("check")), "the update list is not readable");
}

TEST_F(UpdaterPlugin, InstallsOnAWorkerWithThinnedProgressThenRestartsTheNewProgram) {
    // Large enough to arrive in many chunks.
    const std::string package = make_zip({{"corvanta", noise(6 << 20), 0755}, {kReleaseMarker, ""}});
    offer(package, package);
    const std::int32_t rid = checked_rid();

    const auto ui_thread = std::this_thread::get_id();
    // A default id matches no running thread, so the later comparison fails if the callback never
    // set it.
    std::thread::id answered_on;
    std::optional<IpcReply> answer;
    Invocation invocation{"main", "updater", "download_and_install",
                          ArgumentReader("download_and_install", json{{"rid", rid}}.dump()), [&](IpcReply r) {
                              answered_on = std::this_thread::get_id();
                              answer = r;
                          }};
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(plugin()->invoke(runtime_, invocation));
    // The answer travels through the queue, which has not been drained yet, so it can't be set
    // here unless the plugin answered inside invoke.
    EXPECT_FALSE(answer) << "the call must not wait for the download";
    while (!answer) {
        if (platform_.run_dispatched() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(answer->ok) << answer->json;
    // The download ran elsewhere, but the reply has to be given on the thread that drains the
    // queue.
    EXPECT_EQ(answered_on, ui_thread);
    EXPECT_EQ(updater::testing::read_file(install_ / "corvanta"), noise(6 << 20));

    const std::vector<json> events = progress_events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), (json{{"rid", rid}, {"received", package.size()}, {"total", package.size()}}));
    // Hundreds of chunks, but at most the first, one per interval and the last reach the page.
    EXPECT_LE(events.size(), static_cast<std::size_t>(elapsed / ProgressThinner::kInterval) + 2);

    // The install is done once: its offer is gone.
    EXPECT_EQ(error_of(call("download_and_install", {{"rid", rid}})), "that update is no longer available");

    // No start failure means the copy starts, after which the fake exits by throwing.
    platform_.start_failure = std::nullopt;
    auto process = process_plugin();
    Invocation restart{"main", "process", "restart", ArgumentReader("restart", "{}"), [](IpcReply) {}};
    // The updater has to be in the list too, so that the restart can involve it.
    runtime_.plugins = {process.get(), plugin().get()};
    EXPECT_THROW(process->invoke(runtime_, restart), testing::PlatformExit);
    // The restart must start the program in the install folder, not the test binary that is
    // running now.
    EXPECT_EQ(platform_.started_program, install_ / "corvanta");
}

TEST_F(UpdaterPlugin, RefusedInstallsLeaveTheProgramAndItsRestartAlone) {
    const std::string package = make_zip({{"corvanta", "new program", 0755}});
    std::string tampered = package;
    // Changes one byte and keeps the length, so the size can't give the change away. The search
    // relies on the text standing unpacked in the archive.
    tampered[tampered.find("new program")] = 'N';

    // Each case changes one condition of an otherwise valid install. The lambdas refer to the
    // fixture and to the packages above, and run inside the loop.
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::string error;
    } cases[] = {
        {"a tampered package", [&] { offer(tampered, package); },
         "the update's signature does not match the downloaded file"},
        {"a build folder", [&] { fs::remove(install_ / kReleaseMarker); },
         "this copy of the program was not installed from a release package, so it cannot replace itself"},
        {"no known folder", [&] { setup_.install_dir.reset(); },
         "this copy of the program was not installed from a release package, so it cannot replace itself"},
        {"the data folder inside the program folder", [&] { data_folder_ = install_ / "data"; },
         "the practice's data folder is inside the program folder, which an update replaces. Move the data folder "
         "first in Settings."},
    };
    // The order matters: a good offer first, then the change, then a new plugin that sees both.
    // The check itself succeeds in every case; the refusal comes only from the install. The lines
    // at the end of the round restore whatever a case may have changed, so no case affects the
    // next.
    for (const auto& c : cases) {
        offer(package, package);
        c.arrange();
        plugin_.reset();
        EXPECT_EQ(error_of(call("download_and_install", {{"rid", checked_rid()}})), c.error) << c.what;
        EXPECT_EQ(updater::testing::read_file(install_ / "corvanta"), "old program") << c.what;
        // Still unset, so a refused install has not redirected a later restart.
        EXPECT_FALSE(runtime_.restart_program) << c.what;
        write_file(install_ / kReleaseMarker, "");
        setup_.install_dir = install_;
        data_folder_ = data_root_.path();
    }
    // An id that was never issued gets the same message as one already used up.
    EXPECT_EQ(error_of(call("download_and_install", {{"rid", 999}})), "that update is no longer available");
    EXPECT_EQ(error_of(call("download_and_install")),
              "invalid args `rid` for command `download_and_install`: command download_and_install missing required "
              "key rid");
}

TEST_F(UpdaterPlugin, ARestartStopsARunningInstallFirstAndAFailedOneCarriesOn) {
    // The package is 16,777,216 bytes because the install must still be running when the restart
    // begins; a small one could finish first.
    const std::string package = make_zip({{"corvanta", noise(16 << 20), 0755}, {kReleaseMarker, ""}});
    offer(package, package);
    const std::int32_t rid = checked_rid();
    std::optional<IpcReply> answer;
    Invocation install{"main", "updater", "download_and_install",
                       ArgumentReader("download_and_install", json{{"rid", rid}}.dump()),
                       [&](IpcReply r) { answer = r; }};
    ASSERT_TRUE(plugin()->invoke(runtime_, install));
    // The first progress message proves that the worker is downloading, so the restart below
    // really interrupts something.
    while (progress_events().empty()) {
        if (platform_.run_dispatched() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Called directly, without the process plugin, to see the state between the preparation and
    // the outcome of the restart.
    plugin()->prepare_restart(runtime_);
    // Read as soon as the preparation returns: the interrupted install must not have replaced the
    // program.
    EXPECT_EQ(updater::testing::read_file(install_ / "corvanta"), "old program");
    while (!answer) platform_.run_dispatched();
    // The cancelled call still gets its answer, but through the queue, which is why the loop above
    // drains it.
    EXPECT_EQ(error_of(*answer), "the update was cancelled");

    // Stands for a copy that could not start. The plugin must accept commands again, and the same
    // update is still offered.
    plugin()->restart_failed(runtime_);
    EXPECT_EQ(value_of(call("check")).at("version"), "0.2.0");
}

TEST_F(UpdaterPlugin, ACheckTidiesKilledInstallsAwayOnlyBesideAReleaseFolder) {
    // Lies beside the install folder, not in it, and has the name of an unfinished install's work
    // folder.
    const fs::path stale = install_root_.path() / ".corvanta-update-k1lled";
    // The unmarked folder comes first: the leftover stays, and the second round refills it, now
    // with the marker back, and expects it gone.
    for (const bool release : {false, true}) {
        fs::create_directories(stale);
        write_file(stale / "package.zip", "half a download");
        if (!release) fs::remove(install_ / kReleaseMarker);
        plugin_.reset();
        // Nothing is offered here, so the tidying belongs to the check and does not depend on an
        // update being found.
        EXPECT_EQ(call("check").json, "null");
        EXPECT_EQ(fs::exists(stale), !release) << release;
        write_file(install_ / kReleaseMarker, "");
    }
}

TEST(UpdaterSetupFromEnvironment, TestServersOnlyInAutomationMode) {
    const std::map<std::string, std::string> env = {{"CORVANTA_UPDATE_ENDPOINT", "https://127.0.0.1:9/latest.json"},
                                                    {"CORVANTA_UPDATE_PUBKEY", "dGVzdA=="},
                                                    {"CORVANTA_UPDATE_CA_FILE", "/tmp/ca.pem"}};
    const EnvLookup lookup = [&](const char* name) -> std::optional<std::string> {
        const auto found = env.find(name);
        return found == env.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    const EnvLookup empty = [](const char*) -> std::optional<std::string> { return std::nullopt; };
    // The built-in settings, used as the yardstick so the test needn't repeat their values.
    const updater::Config configured;

    // All three variables are set, yet outside automation mode none of them may change the setup.
    const UpdaterSetup normal = updater_setup(false, lookup);
    EXPECT_EQ(normal.config.endpoint, configured.endpoint);
    EXPECT_EQ(normal.config.public_key, configured.public_key);
    EXPECT_EQ(normal.transport.ca_file, "");

    const UpdaterSetup automated = updater_setup(true, lookup);
    EXPECT_EQ(automated.config.endpoint, "https://127.0.0.1:9/latest.json");
    EXPECT_EQ(automated.config.public_key, "dGVzdA==");
    EXPECT_EQ(automated.transport.ca_file, "/tmp/ca.pem");

    // Without a test server an automated run checks nothing, so it never reaches the release host.
    const UpdaterSetup bare = updater_setup(true, empty);
    EXPECT_EQ(bare.config.endpoint, "");
    // Only the endpoint is cleared; the built-in key stays.
    EXPECT_EQ(bare.config.public_key, configured.public_key);
}

TEST(UpdaterProgress, PostsTheFirstAFewASecondAndTheLast) {
    using std::chrono::milliseconds;
    ProgressThinner thinner;
    // The time is passed in, so the test counts from a fixed point and needs no waiting.
    const auto start = ProgressThinner::Clock::time_point{};
    EXPECT_TRUE(thinner.should_post({100, 1000}, start));
    EXPECT_FALSE(thinner.should_post({200, 1000}, start + milliseconds(50)));
    // A missing total means the size is unknown, so this can't count as the last message, and 99
    // ms is still too early.
    EXPECT_FALSE(thinner.should_post({300, std::nullopt}, start + milliseconds(99)));
    EXPECT_TRUE(thinner.should_post({400, 1000}, start + milliseconds(100)));
    // The interval runs from the last message posted, at 100 ms, not from the start: only 50 ms
    // have passed.
    EXPECT_FALSE(thinner.should_post({500, 1000}, start + milliseconds(150)));
    // Received equals total, so the final message goes out although just 51 ms have passed since
    // the previous one.
    EXPECT_TRUE(thinner.should_post({1000, 1000}, start + milliseconds(151)));
}

}  // namespace
}  // namespace corvanta::shell
