/*
 * Opens addresses with the desktop's default handler and shows files in the file manager.
 * Revealing tries the session bus first and falls back to opening a folder; both public functions
 * return nothing on success and a reason on failure.
 */
#include "shell/gtk/desktop.h"

#include <gio/gio.h>

namespace corvanta::shell::gtk {

std::optional<std::string> launch_default_handler(const std::string& uri) {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return std::nullopt;
    std::string message = "could not open " + uri + ": " + (error ? error->message : "unknown error");
    g_clear_error(&error);
    return message;
}

namespace {

// Gives an empty string when the path cannot be converted, as with a relative path.
std::string file_uri(const std::filesystem::path& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    std::string text = uri ? uri : "";
    g_free(uri);
    return text;
}

// The file managers' shared interface selects the items in their folders.
bool show_items_over_dbus(const std::vector<std::filesystem::path>& paths) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return false;
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    for (const auto& path : paths) g_variant_builder_add(&uris, "s", file_uri(path).c_str());
    // The signature is an array of strings and one more string. No reply within 3000 ms counts as
    // failure, like any bus error.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
        "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, nullptr);
    g_object_unref(bus);
    if (!reply) return false;
    g_variant_unref(reply);
    return true;
}

}  // namespace

std::optional<std::string> reveal_in_file_manager(const std::vector<std::filesystem::path>& paths) {
    if (paths.empty()) return "no path to reveal";
    if (show_items_over_dbus(paths)) return std::nullopt;
    // Without that interface, open the folder that holds the first item.
    return launch_default_handler(file_uri(paths.front().parent_path()));
}

}  // namespace corvanta::shell::gtk
