#pragma once
// The page's embedded files: look-up with the page fall-backs, policy composition, content types.
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::shell {

// One file as the build tool embeds it: the request path ("/index.html") and one brotli stream.
struct EmbeddedFile {
    std::string_view path;
    std::span<const unsigned char> brotli;
};

class AssetTable {
public:
    AssetTable(std::span<const EmbeddedFile> files, std::vector<std::string> global_script_hashes,
               std::map<std::string, std::vector<std::string>, std::less<>> page_script_hashes);

    const EmbeddedFile* find(std::string_view key) const;
    // The hashes that apply to `key`: the global entries, then the page's own.
    std::vector<std::string> script_hashes(std::string_view key) const;
    std::size_t size() const { return files_.size(); }

private:
    std::map<std::string_view, const EmbeddedFile*, std::less<>> files_;
    std::vector<std::string> global_script_hashes_;
    std::map<std::string, std::vector<std::string>, std::less<>> page_script_hashes_;
};

// Percent-decodes `text`; byte sequences that are not UTF-8 become U+FFFD.
std::string percent_decode(std::string_view text);

struct AssetLookup {
    std::optional<std::string> key;  // the table key that answers, when one does
    std::string error;               // why nothing answers
};

// The table key that answers a request path: one trailing "/" dropped, percent-decoded,
// then the path, path + ".html", path + "/index.html", and "/index.html".
AssetLookup resolve_asset(const AssetTable& table, std::string_view request_path);

std::string content_type_for(std::string_view key);

// `policy` with `hashes` added to its script-src directive (one added when it has none).
std::string add_script_hashes(std::string_view policy, const std::vector<std::string>& hashes);

struct ServedAsset {
    std::string key;
    std::string content_type;
    std::string body;
    std::optional<std::string> policy;  // set for HTML answers
};

struct ServeResult {
    std::optional<ServedAsset> asset;
    std::string error;
};

ServeResult serve_asset(const AssetTable& table, std::string_view request_path, std::string_view policy);

// Decompresses one brotli stream; throws std::runtime_error when it is damaged.
std::string brotli_decompress(std::span<const unsigned char> data);

}  // namespace corvanta::shell
