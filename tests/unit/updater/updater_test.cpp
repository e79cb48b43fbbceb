/*
 * Runs the updater end to end against a loopback HTTPS server: a test publishes a manifest and a
 * package, calls check, then passes the Update it found to download_and_install. The fixture
 * builds an old program in a folder and takes a snapshot of it, so a refused or cancelled install
 * can be shown to have changed nothing and left no staging folder behind. Error texts are compared
 * exactly, which tells one refusal from another, and progress callbacks reveal whether a download
 * began. Two tests drive the worker class instead, which reports back through callbacks.
 */
#include "updater/updater.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <future>
#include <map>
#include <memory>
#include <thread>

#include "posix/fd.h"
#include "updater_fixture.h"

namespace corvanta::updater {
namespace {

namespace fs = std::filesystem;
using testing::make_zip;
using testing::noise;
using testing::SigningKey;
using testing::TempDir;
using testing::to_base64;
using testing::write_file;
using testing::ZipEntry;
using Status = InstallResult::Status;

// Every file below a folder with its content, to show that a refused install changed nothing.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    // Keyed by relative path in a sorted map, so two snapshots compare equal whatever order the
    // folders were read in. Permissions are not recorded.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        files[fs::relative(entry.path(), root).string()] =
            entry.is_regular_file() ? testing::read_file(entry.path()) : std::string("<folder>");
    return files;
}

// Hidden names are included, which is how a staging folder left behind shows. The order is
// unspecified, so sort before comparing more than one name.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
}

class Updater : public testing::ServedTest {
protected:
    void SetUp() override {
        // The program folder sits one level below the temporary root, so whatever an install puts
        // beside it can be seen in the root.
        install_ = install_root_.path() / "corvanta";
        fs::create_directories(install_ / "share");
        write_file(install_ / "corvanta", "old program");
        write_file(install_ / "share" / "old.txt", "only in the old version");
        // Taken after the last write to the program folder; a test that adds to the folder later
        // has to take it again before expect_untouched.
        before_ = snapshot(install_);
        config_.current_version = "0.1.0";
        config_.public_key = key_.public_key_config();
        config_.target = "linux-x86_64";
        // This default offers nothing newer. offer publishes under the same name and so replaces
        // it.
        config_.endpoint = publish("latest.json", R"({"version":"0.1.0","platforms":{}})");
        transport_.ca_file = server_->ca_file();
    }

    // A manifest offering version 0.2.0 with the given package and signature.
    void offer(const std::string& package_url, const std::string& signature) {
        // The platform key has to equal config_.target, and the signature goes in as Base64 around
        // the whole minisig text.
        nlohmann::json manifest = {{"version", testing::kOfferedVersion},
                                   {"notes", "Clearer results."},
                                   {"pub_date", "2027-01-05T10:00:00Z"},
                                   {"platforms",
                                    {{"linux-x86_64", {{"url", package_url}, {"signature", to_base64(signature)}}}}}};
        config_.endpoint = publish("latest.json", manifest.dump());
    }

    static std::string new_package() {
        return make_zip({{"corvanta", "new program", 0755},
                         {"share/", "", 0755},
                         {"share/guide.txt", "only in the new version"}});
    }

    Update checked_update() {
        const CheckResult result = check(config_, transport_);
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. After a failure value_or gives an empty Update instead of reading an empty
        // optional.
        EXPECT_FALSE(result.error) << *result.error;
        EXPECT_TRUE(result.update);
        return result.update.value_or(Update{});
    }

    // Uses the members as they are at the time of the call, so a test can change install_,
    // data_folder_ or a limit between the check and the install.
    InstallResult install(const Update& update, const ProgressFn& on_progress = {}, std::stop_token stop = {}) {
        return download_and_install(config_, update, install_, data_folder_, transport_, on_progress, stop);
    }

    void expect_untouched() {
        EXPECT_EQ(snapshot(install_), before_);
        EXPECT_EQ(names_in(install_root_.path()), std::vector<std::string>{"corvanta"}) << "staging left behind";
    }

    // Offers the package, properly signed, and expects its install refused with nothing changed.
    void expect_signed_package_refused(const std::string& package, const std::string& error, const char* what) {
        // The signature is good, so the refusal has to come from the package's own content.
        offer(publish("package.zip", package), key_.sign(package));
        const InstallResult result = install(checked_update());
        EXPECT_EQ(result.status, Status::failed) << what;
        EXPECT_EQ(result.error, error) << what;
        expect_untouched();
    }

    SigningKey key_;
    Config config_;
    Transport transport_;
    TempDir install_root_;
    fs::path install_;
    // A root of its own keeps the default data folder outside the program folder; an install is
    // refused otherwise.
    TempDir data_root_;
    std::optional<fs::path> data_folder_ = data_root_.path();
    std::map<std::string, std::string> before_;
};

TEST_F(Updater, NoUpdateWhenThePublishedVersionIsNotNewer) {
    // Equal, lower, and a pre-release, which semantic versioning puts before its release:
    // 0.1.0-rc.1 < 0.1.0. The empty platforms list is no error while nothing newer is offered.
    for (const char* version : {"0.1.0", "0.0.9", "0.1.0-rc.1"}) {
        config_.endpoint = publish("latest.json", std::string(R"({"version":")") + version + R"(","platforms":{}})");
        const CheckResult result = check(config_, transport_);
        EXPECT_FALSE(result.update) << version;
        EXPECT_FALSE(result.error) << version;
    }
}

TEST_F(Updater, InstallsANewerVersionInPlaceOfTheOldOne) {
    const std::string package = new_package();
    // Release hosts answer package downloads with a redirect.
    const std::string url = publish("package.zip", package);
    offer(server_->url("/redirect/" + url.substr(url.rfind('/') + 1)), key_.sign(package));

    const Update update = checked_update();
    EXPECT_EQ(update.version, "0.2.0");
    EXPECT_EQ(update.current_version, "0.1.0");
    EXPECT_EQ(update.notes, "Clearer results.");
    EXPECT_EQ(update.pub_date, "2027-01-05T10:00:00Z");

    std::vector<Progress> progress;
    const InstallResult result = install(update, [&](const Progress& p) { progress.push_back(p); });
    ASSERT_EQ(result.status, Status::installed) << result.error;

    // share/old.txt is absent from the expected set: the folder is replaced as a whole, not merged
    // with the old one.
    EXPECT_EQ(snapshot(install_), (std::map<std::string, std::string>{{"corvanta", "new program"},
                                                                      {"share", "<folder>"},
                                                                      {"share/guide.txt", "only in the new version"}}));
    struct stat st {};
    ASSERT_EQ(::stat((install_ / "corvanta").c_str(), &st), 0);
    // The mode comes from the zip entry's 0755; without the execute bits the new program could not
    // be started.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_EQ(names_in(install_root_.path()), std::vector<std::string>{"corvanta"});

    ASSERT_FALSE(progress.empty());
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i].received, progress[i - 1].received);
    EXPECT_EQ(progress.back().received, package.size());
    EXPECT_EQ(progress.back().total, package.size());
}

TEST_F(Updater, RefusesATamperedPackage) {
    const std::string package = new_package();
    std::string tampered = package;
    // find can hit only if the text lies uncompressed in the zip. The changed byte also breaks the
    // entry's checksum, yet the signature's message is expected, so the signature is judged before
    // the content.
    tampered[tampered.find("new program")] = 'N';
    offer(publish("package.zip", tampered), key_.sign(package));

    const InstallResult result = install(checked_update());
    EXPECT_EQ(result.status, Status::failed);
    EXPECT_EQ(result.error, "the update's signature does not match the downloaded file");
    expect_untouched();
}

TEST_F(Updater, RefusesAPackageSignedWithAnotherKey) {
    const std::string package = new_package();
    offer(publish("package.zip", package), SigningKey().sign(package));

    // The key id in the manifest's signature is enough to refuse, so no progress may be reported.
    bool downloaded = false;
    const InstallResult result = install(checked_update(), [&](const Progress&) { downloaded = true; });
    EXPECT_EQ(result.status, Status::failed);
    EXPECT_EQ(result.error, "the update was signed with a key this program does not trust");
    EXPECT_FALSE(downloaded);
    expect_untouched();

    // The same key id on a different key is caught by the signature itself.
    SigningKey impostor;
    impostor.key_id = key_.key_id;
    // The id now matches, so only the signature over the package bytes can tell the two keys
    // apart.
    offer(publish("package.zip", package), impostor.sign(package));
    EXPECT_EQ(install(checked_update()).error, "the update's signature does not match the downloaded file");
    expect_untouched();
}

TEST_F(Updater, AFailedCheckReportsAnErrorAndOffersNothing) {
    const testing::ClosedPort closed;
    const std::string unreachable = "https://127.0.0.1:" + std::to_string(closed.port()) + "/latest.json";
    const std::string served = publish("latest.json", R"({"version":"0.2.0","platforms":{}})");
    // The http case points at the refusing port: a connection attempt would give the first case's
    // text, so its own message shows that the address was rejected before connecting.
    const struct {
        std::string endpoint;
        std::string ca_file;
        std::string error;
    } cases[] = {
        {unreachable, server_->ca_file(), "the update server could not be reached"},
        // The system store does not know the test's authority.
        {served, "", "the update server's identity could not be verified"},
        {"http://127.0.0.1:" + std::to_string(closed.port()) + "/latest.json", server_->ca_file(),
         "the update address is not a secure web address"},
        {server_->url("/insecure/" + served.substr(served.rfind('/') + 1)), server_->ca_file(),
         "the update address is not a secure web address"},
        {server_->url("/missing.json"), server_->ca_file(), "the update server answered with code 404"},
        {publish("page.html", "<html>moved</html>"), server_->ca_file(), "the update list is not readable"},
        {served, server_->ca_file(), "the update names no package for linux-x86_64"},
    };
    for (const auto& c : cases) {
        config_.endpoint = c.endpoint;
        transport_.ca_file = c.ca_file;
        const CheckResult result = check(config_, transport_);
        EXPECT_FALSE(result.update) << c.endpoint;
        EXPECT_EQ(result.error.value_or(""), c.error) << c.endpoint;
    }
}

TEST_F(Updater, RefusesSignedPackagesThatCannotBeInstalledWhole) {
    // A correct signature does not excuse these: names that leave the folder, a link (its content
    // /etc is the target), and archives without a regular file named corvanta at the top.
    const struct {
        const char* what;
        std::string package;
        std::string error;
    } cases[] = {
        {"not a zip", "just some bytes", "the update package is damaged"},
        {"a name outside the folder", make_zip({{"corvanta", "new", 0755}, {"../escaped", "x"}}),
         "the update package is damaged"},
        {"an absolute name", make_zip({{"corvanta", "new", 0755}, {"/tmp/escaped", "x"}}),
         "the update package is damaged"},
        {"a link", make_zip({{"corvanta", "new", 0755}, {"share", "/etc", 0777, true}}),
         "the update package is damaged"},
        {"no program", make_zip({{"share/guide.txt", "x"}}), "the update package does not hold the program"},
        {"the program as a folder", make_zip({{"corvanta/", "", 0755}, {"corvanta/x", "x"}}),
         "the update package does not hold the program"},
    };
    for (const auto& c : cases) {
        expect_signed_package_refused(c.package, c.error, c.what);
        // Seen from the program folder, ../escaped is exactly this path.
        EXPECT_FALSE(fs::exists(install_root_.path() / "escaped")) << c.what;
    }
}

TEST_F(Updater, ACancelledDownloadLeavesTheProgramAsItWas) {
    // Noise does not shrink in the zip, so about 4 MiB have to be sent and the download is still
    // under way when the first progress report asks it to stop.
    const std::string package = make_zip({{"corvanta", noise(4 << 20), 0755}});
    offer(publish("package.zip", package), key_.sign(package));
    std::stop_source stop;
    const InstallResult result = install(checked_update(), [&](const Progress&) { stop.request_stop(); }, stop.get_token());
    EXPECT_EQ(result.status, Status::cancelled);
    expect_untouched();
}

TEST_F(Updater, AMissingProgramFolderIsAFailure) {
    const std::string package = new_package();
    offer(publish("package.zip", package), key_.sign(package));
    const Update update = checked_update();
    // Changed only after the check, so the update is a real one and the missing folder is the
    // reason to fail.
    install_ = install_root_.path() / "gone";
    EXPECT_EQ(install(update).error, "the program folder was not found");
}

TEST_F(Updater, WorksOnItsOwnThreadsAndReportsBack) {
    const std::string package = new_package();
    offer(publish("package.zip", package), key_.sign(package));
    // The qualified name is needed because the fixture class Updater hides the worker class of the
    // same name here.
    updater::Updater worker(config_, transport_);

    // The promise hands the result over to this thread, and the thread id shows that the callback
    // did not run on the caller's.
    std::promise<std::pair<CheckResult, std::thread::id>> checked;
    worker.check([&](CheckResult r) { checked.set_value({std::move(r), std::this_thread::get_id()}); });
    auto [result, thread] = checked.get_future().get();
    EXPECT_NE(thread, std::this_thread::get_id());
    ASSERT_TRUE(result.update);

    std::promise<InstallResult> installed;
    worker.download_and_install(*result.update, install_, data_folder_, {}, [&](InstallResult r) { installed.set_value(r); });
    EXPECT_EQ(installed.get_future().get().status, Status::installed);
    EXPECT_EQ(testing::read_file(install_ / "corvanta"), "new program");
}

TEST_F(Updater, DestroyingTheWorkerCancelsItsWork) {
    const std::string package = make_zip({{"corvanta", noise(8 << 20), 0755}});
    offer(publish("package.zip", package), key_.sign(package));
    const Update update = checked_update();
    std::promise<void> started;
    // Declared outside the block because the callback fills it while the worker is being
    // destroyed.
    std::optional<InstallResult> result;
    {
        updater::Updater worker(config_, transport_);
        bool first = true;
        worker.download_and_install(
            update, install_, data_folder_,
            [&](const Progress&) {
                // A second set_value would throw, so exchange lets just the first report through.
                // The sleep slows the download, to keep it running until the worker is destroyed.
                if (std::exchange(first, false)) started.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            },
            [&](InstallResult r) { result = r; });
        // Leaving the block once the download has begun destroys the worker midway. The result
        // tested below must exist by then, so the destructor has to wait for the final callback.
        started.get_future().wait();
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, Status::cancelled);
    expect_untouched();
}

TEST(UpdaterLimits, DefaultsBoundWhatASignedPackageMayCost) {
    // Read from a default Config, so a changed default has to be changed here as well.
    const Limits limits = Config{}.limits;
    EXPECT_EQ(limits.download_bytes, 256ull * 1024 * 1024);
    EXPECT_EQ(limits.unpacked_bytes, 1024ull * 1024 * 1024);
    EXPECT_EQ(limits.entries, 10000u);
}

TEST_F(Updater, RefusesADownloadAboveTheLimitAsItArrives) {
    config_.limits.download_bytes = 1 << 20;
    // 2 MiB of noise does not shrink, so the zip stays above the 1 MiB limit set here.
    const std::string announced = make_zip({{"corvanta", noise(2 << 20), 0755}});
    const struct {
        const char* what;
        std::string url;
        std::string signed_bytes;
        bool refused_before_the_body;
    } cases[] = {
        {"a length named above the limit", publish("package.zip", announced), announced, true},
        // Were it kept whole, 64 MiB would arrive before anything is checked.
        {"no length, more bytes than the limit", server_->url("/unsized/64"), std::string(64 << 20, '\0'), false},
    };
    for (const auto& c : cases) {
        offer(c.url, key_.sign(c.signed_bytes));
        std::uint64_t received = 0;
        const InstallResult result = install(checked_update(), [&](const Progress& p) { received = p.received; });
        EXPECT_EQ(result.status, Status::failed) << c.what;
        EXPECT_EQ(result.error, "the update package is larger than 1 MiB") << c.what;
        // Progress may be reported up to the limit but not beyond it, and not at all when the
        // named length is already too large.
        EXPECT_LE(received, config_.limits.download_bytes) << c.what;
        if (c.refused_before_the_body) EXPECT_EQ(received, 0u) << c.what;
        expect_untouched();
    }
}

// A zip whose directory claims its one file holds `claimed` bytes, whatever it really holds.
std::string with_claimed_size(std::string zip, std::uint32_t claimed) {
    // Writes the number least significant byte first, as zip does: 1000 is 0x3E8 and becomes E8 03
    // 00 00.
    const auto patch = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i) zip[at + static_cast<std::size_t>(i)] = static_cast<char>(claimed >> (8 * i));
    };
    patch(zip.find("PK\x03\x04") + 22);  // the local header's uncompressed size
    patch(zip.find("PK\x01\x02") + 24);  // the central directory's
    return zip;
}

TEST_F(Updater, RefusesAPackageThatWouldUnpackTooLarge) {
    config_.limits.unpacked_bytes = 1 << 20;
    config_.limits.entries = 4;
    // Zeros shrink to a few kilobytes, so the download stays far below its own limit and the
    // unpacked size is what counts.
    const std::string zeros(2 << 20, '\0');
    // The second package has five entries against a limit of four. The third claims 1000 bytes for
    // 2 MiB and is still refused, so the claimed size cannot be what is counted.
    const struct {
        const char* what;
        std::string package;
        std::string error;
    } cases[] = {
        {"bytes", make_zip({{"corvanta", "new", 0755}, {"share/big", zeros}}),
         "the update package would unpack to more than 1 MiB"},
        {"entries", make_zip({{"corvanta", "new", 0755}, {"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}}),
         "the update package holds more than 4 files"},
        {"sizes that lie", with_claimed_size(make_zip({{"corvanta", zeros, 0755}}), 1000),
         "the update package would unpack to more than 1 MiB"},
    };
    for (const auto& c : cases) expect_signed_package_refused(c.package, c.error, c.what);
    // At the limits exactly, the package installs.
    const std::string fits = make_zip({{"corvanta", std::string(1 << 20, '\0'), 0755}, {"a", ""}, {"b", ""}, {"c", ""}});
    // 1048576 bytes in four entries, three of them empty: both limits are inclusive.
    offer(publish("package.zip", fits), key_.sign(fits));
    EXPECT_EQ(install(checked_update()).status, Status::installed);
}

TEST_F(Updater, RefusesAPackageNotSignedAsTheOfferedVersion) {
    const std::string package = new_package();
    // 0.1.5 is newer than the installed 0.1.0 but still refused, since the signed version has to
    // equal the offered one. The manifest alone decides this, hence no download.
    const struct {
        const char* what;
        std::string comment;
        std::string error;
    } cases[] = {
        {"an older release", testing::trusted_comment_for("0.1.5"),
         "the update's signature is for version 0.1.5, not for the offered version 0.2.0"},
        {"no version", "timestamp:1798700000\tfile:package.zip",
         "the update's signature does not say which version it is for"},
    };
    for (const auto& c : cases) {
        offer(publish("package.zip", package), key_.sign(package, true, c.comment));
        bool downloaded = false;
        const InstallResult result = install(checked_update(), [&](const Progress&) { downloaded = true; });
        EXPECT_EQ(result.status, Status::failed) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;
        EXPECT_FALSE(downloaded) << c.what;
        expect_untouched();
    }
}

TEST_F(Updater, RefusesWhileTheDataFolderIsInsideTheProgramFolder) {
    const std::string package = new_package();
    offer(publish("package.zip", package), key_.sign(package));
    const Update update = checked_update();
    fs::create_directories(install_ / "data");
    fs::create_symlink(install_ / "data", data_root_.path() / "link");
    // Taken again, because the data folder just made is now part of what must stay unchanged.
    before_ = snapshot(install_);
    const std::string inside =
        "the practice's data folder is inside the program folder, which an update replaces. "
        "Move the data folder first in Settings.";
    // Comparing the paths as spelled would not do: later/data does not exist yet, link points at
    // the data folder, x/.. passes through a missing folder, and a trailing / adds an empty last
    // part. When the data folder is unknown the install is refused too, rather than going ahead
    // without the check.
    const struct {
        const char* what;
        std::optional<fs::path> data;
        std::string error;
    } cases[] = {
        {"the program folder itself", install_, inside},
        {"a folder in it", install_ / "data", inside},
        {"a folder not made yet", install_ / "later" / "data", inside},
        {"reached through a link", data_root_.path() / "link", inside},
        {"spelled with ..", install_root_.path() / "x" / ".." / "corvanta" / "data", inside},
        {"spelled with a trailing /", fs::path(install_.string() + "/"), inside},
        {"unknown", std::nullopt, "the practice's data folder could not be found"},
    };
    for (const auto& c : cases) {
        data_folder_ = c.data;
        bool downloaded = false;
        const InstallResult result = install(update, [&](const Progress&) { downloaded = true; });
        EXPECT_EQ(result.status, Status::failed) << c.what;
        EXPECT_EQ(result.error, c.error) << c.what;
        EXPECT_FALSE(downloaded) << c.what;
        expect_untouched();
    }
    // A neighbour whose name merely begins like the program folder's is not inside it.
    fs::create_directories(install_root_.path() / "corvanta-data");
    data_folder_ = install_root_.path() / "corvanta-data";
    // A plain text prefix test would refuse this one, as corvanta-data begins with corvanta. It
    // comes last because it succeeds and replaces the program folder, on which the cases above
    // depend.
    EXPECT_EQ(install(update).status, Status::installed);
}

TEST_F(Updater, ACheckRemovesOnlyTheStagingFoldersThatKilledInstallsLeft) {
    const fs::path root = install_root_.path();
    // The name fits the staging pattern, .corvanta-update- and six letters or digits, and no lock
    // is held on the folder, so this is the one that must go, contents included.
    const fs::path stale = root / ".corvanta-update-a1B2c3";
    fs::create_directories(stale / "program");
    write_file(stale / "package.zip", "half a download");
    const fs::path running = root / ".corvanta-update-Zz9999";
    fs::create_directories(running);
    // flock belongs to the open file description, so this lock holds off another open of the same
    // folder even within this process, for as long as held stays open.
    const posix::Fd held(::open(running.c_str(), O_RDONLY | O_DIRECTORY));
    ASSERT_EQ(::flock(held.get(), LOCK_EX | LOCK_NB), 0);
    TempDir elsewhere;
    write_file(elsewhere.path() / "keep", "x");
    // The name fits, but this is a link; following it would delete keep in a folder that is not
    // the updater's.
    fs::create_directory_symlink(elsewhere.path(), root / ".corvanta-update-link99");
    // Five characters here, a hyphen among the six in the next, and no leading dot in the third:
    // none of them is a staging name.
    fs::create_directories(root / ".corvanta-update-short");
    fs::create_directories(root / ".corvanta-update-abc-12");
    fs::create_directories(root / "corvanta-update-a1B2c3");
    write_file(root / ".corvanta-update-file11", "not a folder");

    // The published version is not newer, so the clearing does not depend on an update being
    // found. The program folder, which the other checks leave out, is passed as the last argument.
    const CheckResult result = check(config_, transport_, {}, install_);
    EXPECT_FALSE(result.error);
    std::vector<std::string> left = names_in(root);
    // Sorting by byte value puts "." before letters and upper case before lower case, which gives
    // the order expected below.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".corvanta-update-Zz9999", ".corvanta-update-abc-12",
                                              ".corvanta-update-file11", ".corvanta-update-link99",
                                              ".corvanta-update-short", "corvanta", "corvanta-update-a1B2c3"}));
    EXPECT_TRUE(fs::exists(elsewhere.path() / "keep"));
    EXPECT_EQ(snapshot(install_), before_);
}

}  // namespace
}  // namespace corvanta::updater
