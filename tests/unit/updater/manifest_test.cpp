/*
 * Feeds manifest texts to read_manifest and checks its three outcomes: an update for the
 * configured platform, nothing when the offered version is not newer, or an UpdateError with an
 * exact message. The current version and the target come from a small Config, so no server or
 * download is involved.
 */
#include "updater/manifest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "updater/config.h"
#include "updater/error.h"

namespace corvanta::updater {
namespace {

Config config_at(const std::string& version) {
    Config config;
    config.current_version = version;
    config.target = "linux-x86_64";
    return config;
}

// The package for another platform stands first, so a reader that simply took the first entry
// would fail the test.
const char* const kNewer = R"({
  "version": "0.2.0",
  "notes": "Faster start.",
  "pub_date": "2027-01-05T10:00:00Z",
  "platforms": {
    "windows-x86_64": {"signature": "win", "url": "https://example.invalid/a.msi"},
    "linux-x86_64": {"signature": "c2ln", "url": "https://example.invalid/corvanta.zip"}
  }
})";

TEST(Manifest, OffersANewerVersionWithItsPackageForThisPlatform) {
    const auto update = read_manifest(kNewer, config_at("0.1.0"));
    ASSERT_TRUE(update);
    EXPECT_EQ(update->current_version, "0.1.0");
    EXPECT_EQ(update->version, "0.2.0");
    EXPECT_EQ(update->notes, "Faster start.");
    EXPECT_EQ(update->pub_date, "2027-01-05T10:00:00Z");
    EXPECT_EQ(update->url, "https://example.invalid/corvanta.zip");
    EXPECT_EQ(update->signature, "c2ln");
    // The ordered JSON type keeps the keys as written; the default one sorts them, and the dump
    // would then differ.
    EXPECT_EQ(update->raw_json, nlohmann::ordered_json::parse(kNewer).dump());

    // A pre-release of 1.0.0 is still newer than 0.9.9. Notes given as null count as absent, just
    // like the missing date.
    const auto bare = read_manifest(
        R"({"version":"1.0.0-rc.1","notes":null,"platforms":{"linux-x86_64":{"url":"https://h/p","signature":"s"}}})",
        config_at("0.9.9"));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->notes);
    EXPECT_FALSE(bare->pub_date);
}

TEST(Manifest, AnOlderOrEqualVersionOffersNothing) {
    for (const char* current : {"0.2.0", "0.2.1", "1.0.0"}) EXPECT_FALSE(read_manifest(kNewer, config_at(current)));
    // Even without a package for this platform: there is nothing to install.
    EXPECT_FALSE(read_manifest(R"({"version":"0.1.0","platforms":{}})", config_at("0.1.0")));
    // By semantic versioning a pre-release ranks below its release, so 0.2.0-beta is older than
    // 0.2.0. The missing platforms don't matter, because the version is compared first.
    EXPECT_FALSE(read_manifest(R"({"version":"0.2.0-beta"})", config_at("0.2.0")));
}

TEST(Manifest, RefusesWhatIsNotAnUpdateForThisProgram) {
    const std::string no_package = "the update names no package for linux-x86_64";
    // From top to bottom the texts get further: unreadable, then a bad version, then no usable
    // package, then no signature. Each version that can be read is newer than 0.1.0, otherwise the
    // reader would return nothing instead of throwing.
    const std::pair<const char*, std::string> cases[] = {
        {"", "the update list is not readable"},
        {"<html>Not found</html>", "the update list is not readable"},
        {R"({"version":"0.2.0",)", "the update list is not readable"},
        {R"(["0.2.0"])", "the update list is not readable"},
        {R"({})", "the update list names no version"},
        {R"({"version":2})", R"(the update list's "version" is not a text)"},
        {R"({"version":"two"})", R"(the update list's version "two" is not a version number)"},
        {R"({"version":"0.2.0"})", no_package},
        {R"({"version":"0.2.0","platforms":[]})", no_package},
        {R"({"version":"0.2.0","platforms":{"linux-aarch64":{"url":"https://h/p","signature":"s"}}})", no_package},
        {R"({"version":"0.2.0","platforms":{"linux-x86_64":"https://h/p"}})", no_package},
        {R"({"version":"0.2.0","platforms":{"linux-x86_64":{"signature":"s"}}})", no_package},
        {R"({"version":"0.2.0","platforms":{"linux-x86_64":{"url":"https://h/p"}}})",
         "the update's package is not signed"},
        {R"({"version":"0.2.0","platforms":{"linux-x86_64":{"url":"https://h/p","signature":""}}})",
         "the update's package is not signed"},
        {R"({"version":"0.2.0","notes":7,"platforms":{"linux-x86_64":{"url":"https://h/p","signature":"s"}}})",
         R"(the update list's "notes" is not a text)"},
    };
    for (const auto& [text, error] : cases) {
        try {
            read_manifest(text, config_at("0.1.0"));
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const UpdateError& e) {
            // One side is a std::string, so this compares the characters and not two pointers.
            EXPECT_EQ(e.what(), error) << text;
        }
    }
}

}  // namespace
}  // namespace corvanta::updater
