#include "shell/config.h"

namespace corvanta::shell {

std::string content_security_policy() {
    std::string policy(kBasePolicy);
    policy += ' ';
    policy += kIpcOrigin;
    return policy;
}

WindowConfig main_window_config() { return WindowConfig{}; }

}  // namespace corvanta::shell
