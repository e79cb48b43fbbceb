#pragma once
// The update manifest: the newest published version and, per platform, its package.
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::updater {

struct Config;

struct Update {
    std::string current_version;
    std::string version;
    std::optional<std::string> notes;     // the manifest's "notes"
    std::optional<std::string> pub_date;  // the manifest's "pub_date", as written
    std::string url;                      // the package for this platform
    std::string signature;                // its minisign signature, as the manifest carries it
    std::string raw_json;                 // the whole manifest
};

// The update the manifest offers this program, or nothing when its version is not newer.
// Throws UpdateError for a manifest that is not one or that names no package for this platform.
std::optional<Update> read_manifest(std::string_view text, const Config& config);

}  // namespace corvanta::updater
