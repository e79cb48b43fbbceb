#pragma once
// Work handed to GLib's default main loop, the thread that runs the window.
#include <functional>

#include "shell/platform.h"

namespace corvanta::shell::gtk {

// Runs `work` on the main loop's thread; callable from any thread.
void post_to_main_loop(std::function<void()> work);

// Calls `on_readable` from the main loop whenever `fd` can be read, until stop_watching(id).
WatchId watch_readable(int fd, std::function<void()> on_readable);
void stop_watching(WatchId id);

}  // namespace corvanta::shell::gtk
