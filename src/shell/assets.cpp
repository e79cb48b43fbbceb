#include "shell/assets.h"

#include <brotli/decode.h>

#include <array>
#include <memory>
#include <stdexcept>

#include "text/utf8.h"

namespace corvanta::shell {

AssetTable::AssetTable(std::span<const EmbeddedFile> files, std::vector<std::string> global_script_hashes,
                       std::map<std::string, std::vector<std::string>, std::less<>> page_script_hashes)
    : global_script_hashes_(std::move(global_script_hashes)), page_script_hashes_(std::move(page_script_hashes)) {
    for (const EmbeddedFile& file : files) files_.emplace(file.path, &file);
}

const EmbeddedFile* AssetTable::find(std::string_view key) const {
    auto it = files_.find(key);
    return it == files_.end() ? nullptr : it->second;
}

std::vector<std::string> AssetTable::script_hashes(std::string_view key) const {
    std::vector<std::string> hashes = global_script_hashes_;
    if (auto it = page_script_hashes_.find(key); it != page_script_hashes_.end()) {
        hashes.insert(hashes.end(), it->second.begin(), it->second.end());
    }
    return hashes;
}

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool escapes_table(std::string_view key) {
    // Nothing is read from disk, but a path that climbs out is never a page file: refuse it.
    std::size_t start = 0;
    while (start <= key.size()) {
        std::size_t end = key.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = key.size();
        if (key.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return key.find('\0') != std::string_view::npos;
}

}  // namespace

std::string percent_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = hex_value(text[i + 1]);
            const int lo = hex_value(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                bytes.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        bytes.push_back(text[i]);
    }
    return text::replace_invalid(bytes);
}

AssetLookup resolve_asset(const AssetTable& table, std::string_view request_path) {
    std::string_view raw = request_path;
    if (raw.ends_with('/')) raw.remove_suffix(1);
    std::string path = percent_decode(raw);
    if (path.starts_with('/')) path.erase(0, 1);
    if (path.empty()) path = "index.html";
    if (escapes_table(path)) return {std::nullopt, "refused asset path outside the page: " + std::string(request_path)};

    const std::string key = "/" + path;
    for (const std::string& candidate : {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
        if (table.find(candidate)) return {candidate, {}};
    }
    return {std::nullopt, "asset not found: " + path};
}

std::string content_type_for(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kTypes{{
        {".html", "text/html"},
        {".js", "text/javascript"},
        {".mjs", "text/javascript"},
        {".css", "text/css"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".webp", "image/webp"},
        {".ico", "image/vnd.microsoft.icon"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain"},
    }};
    for (const auto& [extension, type] : kTypes) {
        if (key.ends_with(extension)) return std::string(type);
    }
    return "application/octet-stream";
}

std::string add_script_hashes(std::string_view policy, const std::vector<std::string>& hashes) {
    std::string extra;
    for (const std::string& hash : hashes) extra += " " + hash;
    std::string out(policy);
    std::size_t pos = 0;
    while (pos < out.size()) {
        std::size_t end = out.find(';', pos);
        if (end == std::string::npos) end = out.size();
        std::size_t name_start = out.find_first_not_of(' ', pos);
        if (name_start < end && out.compare(name_start, 10, "script-src") == 0 &&
            (name_start + 10 == end || out[name_start + 10] == ' ')) {
            out.insert(end, extra);
            return out;
        }
        pos = end + 1;
    }
    if (!hashes.empty()) out += (out.empty() ? "script-src" : "; script-src") + extra;
    return out;
}

ServeResult serve_asset(const AssetTable& table, std::string_view request_path, std::string_view policy) {
    AssetLookup lookup = resolve_asset(table, request_path);
    if (!lookup.key) return {std::nullopt, lookup.error};
    const EmbeddedFile* file = table.find(*lookup.key);
    ServedAsset asset;
    asset.key = *lookup.key;
    asset.content_type = content_type_for(asset.key);
    try {
        asset.body = brotli_decompress(file->brotli);
    } catch (const std::exception& e) {
        return {std::nullopt, asset.key + ": " + e.what()};
    }
    if (asset.content_type == "text/html") asset.policy = add_script_hashes(policy, table.script_hashes(asset.key));
    return {std::move(asset), {}};
}

std::string brotli_decompress(std::span<const unsigned char> data) {
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    if (!state) throw std::runtime_error("brotli decoder unavailable");
    std::string out;
    std::array<uint8_t, 64 * 1024> buffer{};
    std::size_t available_in = data.size();
    const uint8_t* next_in = data.data();
    for (;;) {
        std::size_t available_out = buffer.size();
        uint8_t* next_out = buffer.data();
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            state.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
        if (result == BROTLI_DECODER_RESULT_SUCCESS) return out;
        if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) continue;
        throw std::runtime_error(result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT ? "truncated brotli stream"
                                                                                   : "damaged brotli stream");
    }
}

}  // namespace corvanta::shell
