/*
 * Holds a fixed table of "module|command" entries and answers whether a window's page may call a
 * given command. A call passes only when its window label equals the one granted label and its
 * module and command together equal an entry exactly. There are no wildcards and no run-time
 * changes, so a new command for the page needs an entry of its own in the table. The same table is
 * handed out as a span for callers that want the whole list.
 */
#include "shell/grants.h"

#include <algorithm>
#include <array>

namespace corvanta::shell {

namespace {

// The resolved capability of window "main": the default sets of the core and of the plugins,
// plus the eight window permissions the page's title bar and test screen need.
constexpr std::array<std::string_view, 121> kMainWindowGrants{
    // app (core:default)
    "app|bundle_type", "app|identifier", "app|name", "app|register_listener", "app|remove_listener",
    "app|supports_multiple_windows", "app|version", "app|shell_version",
    // event
    "event|emit", "event|emit_to", "event|listen", "event|unlisten",
    // image
    "image|from_bytes", "image|from_path", "image|new", "image|rgba", "image|size",
    // menu
    "menu|append", "menu|create_default", "menu|get", "menu|insert", "menu|is_checked", "menu|is_enabled",
    "menu|items", "menu|new", "menu|popup", "menu|prepend", "menu|remove", "menu|remove_at",
    "menu|set_accelerator", "menu|set_as_app_menu", "menu|set_as_help_menu_for_nsapp",
    "menu|set_as_window_menu", "menu|set_as_windows_menu_for_nsapp", "menu|set_checked", "menu|set_enabled",
    "menu|set_icon", "menu|set_text", "menu|text",
    // path
    "path|basename", "path|dirname", "path|extname", "path|is_absolute", "path|join", "path|normalize",
    "path|resolve", "path|resolve_directory",
    // resources
    "resources|close",
    // tray
    "tray|get_by_id", "tray|new", "tray|remove_by_id", "tray|set_icon", "tray|set_icon_as_template",
    "tray|set_icon_with_as_template", "tray|set_menu", "tray|set_show_menu_on_left_click",
    "tray|set_temp_dir_path", "tray|set_title", "tray|set_tooltip", "tray|set_visible",
    // webview
    "webview|get_all_webviews", "webview|internal_toggle_devtools", "webview|webview_position",
    "webview|webview_size",
    // window (core:default)
    "window|activity_name", "window|available_monitors", "window|current_monitor", "window|cursor_position",
    "window|get_all_windows", "window|inner_position", "window|inner_size", "window|internal_toggle_maximize",
    "window|is_always_on_top", "window|is_closable", "window|is_decorated", "window|is_enabled",
    "window|is_focused", "window|is_fullscreen", "window|is_maximizable", "window|is_maximized",
    "window|is_minimizable", "window|is_minimized", "window|is_resizable", "window|is_visible",
    "window|monitor_from_point", "window|outer_position", "window|outer_size", "window|primary_monitor",
    "window|scale_factor", "window|scene_identifier", "window|theme", "window|title",
    // window (single permissions)
    "window|close", "window|maximize", "window|minimize", "window|set_always_on_top", "window|set_fullscreen",
    "window|start_dragging", "window|toggle_maximize", "window|unmaximize",
    // dialog:default
    "dialog|message", "dialog|open", "dialog|save",
    // fs:default
    "fs|exists", "fs|mkdir", "fs|read_dir", "fs|read_file", "fs|read_text_file", "fs|read_text_file_lines",
    "fs|read_text_file_lines_next", "fs|scope-app-index", "fs|scope-app-recursive",
    // log:default
    "log|log",
    // opener:default
    "opener|open_url", "opener|reveal_item_in_dir",
    // process:default
    "process|exit", "process|restart",
    // updater:default
    "updater|check", "updater|download", "updater|download_and_install", "updater|install",
};

// Compared as a whole and with case, so a second window under another label is granted nothing
// until the check in is_granted changes.
constexpr std::string_view kGrantedWindow = "main";

}  // namespace

// The span points into a constant with static storage, so it stays valid for the life of the
// program. Its length is the array's declared size, which has to be raised along with each added
// entry: too many initializers do not compile.
std::span<const std::string_view> granted_commands() { return kMainWindowGrants; }

bool is_granted(std::string_view window_label, std::string_view module, std::string_view command) {
    if (window_label != kGrantedWindow) return false;
    // A linear search over the table, which needs no order among the entries.
    return std::any_of(kMainWindowGrants.begin(), kMainWindowGrants.end(), [&](std::string_view entry) {
        // Compares without building the joined string. For module "dialog" and command "open" the
        // size must be 6 + 1 + 4 = 11, entry[6] must be '|', and the two ends must match, which
        // "dialog|open" meets. The size test comes first: it keeps the index inside the entry and
        // stops a longer entry with the same start and end from matching.
        return entry.size() == module.size() + 1 + command.size() && entry.starts_with(module) &&
               entry[module.size()] == '|' && entry.ends_with(command);
    });
}

}  // namespace corvanta::shell
