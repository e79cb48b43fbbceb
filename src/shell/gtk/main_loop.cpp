#include "shell/gtk/main_loop.h"

#include <glib-unix.h>

namespace corvanta::shell::gtk {

namespace {

using Work = std::function<void()>;

void delete_work(gpointer data) { delete static_cast<Work*>(data); }

}  // namespace

void post_to_main_loop(Work work) {
    // g_idle_add_full is safe from any thread: it attaches to the default main context.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<Work*>(data))();
            return G_SOURCE_REMOVE;
        },
        new Work(std::move(work)), delete_work);
}

WatchId watch_readable(int fd, Work on_readable) {
    return g_unix_fd_add_full(
        G_PRIORITY_DEFAULT, fd, G_IO_IN,
        [](gint, GIOCondition, gpointer data) -> gboolean {
            (*static_cast<Work*>(data))();
            return G_SOURCE_CONTINUE;
        },
        new Work(std::move(on_readable)), delete_work);
}

void stop_watching(WatchId id) {
    if (id != 0) g_source_remove(id);
}

}  // namespace corvanta::shell::gtk
