#pragma once
// The program's identity, its one window and its page policy, fixed at build time.
#include <string>
#include <string_view>

namespace corvanta::shell {

inline constexpr std::string_view kProductName = "Corvanta";
inline constexpr std::string_view kVersion = "0.1.0";
inline constexpr std::string_view kIdentifier = "com.corvanta.app";

// The page is served from the program's own scheme, never from disk or the network.
inline constexpr std::string_view kScheme = "corvanta";
inline constexpr std::string_view kPageOrigin = "corvanta://localhost";
// Named in the policy so requests to it stay allowed if the bridge ever posts over http.
inline constexpr std::string_view kIpcOrigin = "http://ipc.localhost";

// True when `url` belongs to the program's own page.
bool is_page_origin(std::string_view url);

inline constexpr std::string_view kBasePolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; font-src 'self' data:; connect-src 'self' ipc:";

// The configured policy: the base text, one space, the IPC origin.
std::string content_security_policy();

struct WindowConfig {
    std::string label = "main";
    std::string url = "index.html";
    std::string title = std::string(kProductName);
    int width = 1280;
    int height = 800;
    int min_width = 1024;
    int min_height = 700;
    bool center = true;
    bool decorations = false;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool visible = true;
    bool focus = true;
    bool fullscreen = false;
    bool maximized = false;
    bool always_on_top = false;
    bool skip_taskbar = false;
};

WindowConfig main_window_config();

}  // namespace corvanta::shell
