// Opens outside links with the system's handler and shows files in the file manager.
#include <algorithm>
#include <array>
#include <cctype>

#include "shell/plugins/builtin_plugins.h"

namespace corvanta::shell {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> read_strings(const json::Value& value) {
    return json::read_array<std::string>(value, json::read_string);
}

class OpenerPlugin final : public Plugin {
public:
    std::string_view name() const override { return "opener"; }

    bool invoke(Runtime& runtime, Invocation& call) override {
        if (call.command == "open_url") {
            const std::string url = call.args.string("url");
            if (call.args.optional_string("with")) {
                call.reject("opening with a chosen program is not supported");
            } else if (!opener_url_allowed(url)) {
                call.reject("not allowed to open url " + url);
            } else if (std::optional<std::string> error = runtime.platform.open_url(url)) {
                call.reject(*error);
            } else {
                call.resolve();
            }
            return true;
        }
        if (call.command == "reveal_item_in_dir") {
            std::vector<fs::path> paths;
            if (call.args.find("paths")) {
                for (std::string& p : call.args.required("paths", read_strings)) paths.emplace_back(std::move(p));
            } else {
                paths.emplace_back(call.args.string("path"));
            }
            if (paths.empty()) throw std::invalid_argument("no path given");
            for (const fs::path& path : paths) {
                std::error_code ec;
                if (!path.is_absolute() || !fs::exists(path, ec)) {
                    call.reject("path does not exist: " + path.string());
                    return true;
                }
            }
            if (std::optional<std::string> error = runtime.platform.reveal_items(paths)) call.reject(*error);
            else call.resolve();
            return true;
        }
        return false;
    }
};

}  // namespace

bool opener_url_allowed(std::string_view url) {
    // Scheme names are case-insensitive; the patterns are written in lower case.
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string normalized(url);
    std::transform(normalized.begin(), normalized.begin() + static_cast<long>(colon), normalized.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static constexpr std::array<std::string_view, 4> kAllowed{"mailto:", "tel:", "http://", "https://"};
    return std::any_of(kAllowed.begin(), kAllowed.end(),
                       [&](std::string_view prefix) { return std::string_view(normalized).starts_with(prefix); });
}

std::unique_ptr<Plugin> opener_plugin() { return std::make_unique<OpenerPlugin>(); }

}  // namespace corvanta::shell
