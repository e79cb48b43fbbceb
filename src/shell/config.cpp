#include "shell/config.h"

namespace corvanta::shell {

bool is_page_origin(std::string_view url) {
    if (!url.starts_with(kPageOrigin)) return false;
    if (url.size() == kPageOrigin.size()) return true;
    const char next = url[kPageOrigin.size()];
    return next == '/' || next == '?' || next == '#';
}

std::string content_security_policy() {
    std::string policy(kBasePolicy);
    policy += ' ';
    policy += kIpcOrigin;
    return policy;
}

WindowConfig main_window_config() { return WindowConfig{}; }

}  // namespace corvanta::shell
