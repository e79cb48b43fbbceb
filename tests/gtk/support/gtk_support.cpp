/*
 * Lets a test drive GTK and WebKit from its own thread by stepping the default main context
 * instead of entering a loop. run_in_page builds on pump_until: it starts an asynchronous script
 * call, then pumps until the callback has stored a result. Both therefore belong on the thread
 * that runs GTK.
 */
#include "gtk_support.h"

#include <array>
#include <chrono>
#include <memory>
#include <optional>

#include "shell/embedded_assets.h"

namespace corvanta::testing {

bool gtk_available() {
    static const bool available = gtk_init_check(nullptr, nullptr);
    return available;
}

bool pump_until(const std::function<bool()>& done, int timeout_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // timeout of 0.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Does not block when there are no events, so the deadline is still noticed on an idle
        // loop.
        g_main_context_iteration(nullptr, FALSE);
        g_usleep(1000);
    }
    return true;
}

std::string run_in_page(WebKitWebView* view, const std::string& body, int timeout_ms) {
    // Shared with the callback, which may come after a timeout.
    auto result = new std::shared_ptr<std::optional<std::string>>(std::make_shared<std::optional<std::string>>());
    // The callback owns the heap-allocated pointer and this function its own copy, so a late
    // callback writes to live memory and then frees its share.
    const std::shared_ptr<std::optional<std::string>> mine = *result;
    webkit_web_view_call_async_javascript_function(
        view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* res, gpointer data) {
            std::unique_ptr<std::shared_ptr<std::optional<std::string>>> out(
                static_cast<std::shared_ptr<std::optional<std::string>>*>(data));
            GError* error = nullptr;
            JSCValue* value =
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), res, &error);
            if (!value) {
                **out = std::string("error: ") + error->message;
                g_error_free(error);
                return;
            }
            // Gives null for a value JSON cannot express, such as the undefined of a script
            // without a return.
            gchar* json = jsc_value_to_json(value, 0);
            **out = json ? json : "undefined";
            g_free(json);
            g_object_unref(value);
        },
        result);
    pump_until([&] { return mine->has_value(); }, timeout_ms);
    return mine->value_or("timeout");
}

}  // namespace corvanta::testing

// The program's generated table is not part of the tests; these stand in for it.
namespace corvanta::generated {

const shell::AssetTable& embedded_assets() {
    static const shell::AssetTable table({}, {}, {});
    return table;
}

std::span<const std::uint8_t> window_icon_rgba() {
    static const std::array<std::uint8_t, 4096> icon{};
    return icon;
}

}  // namespace corvanta::generated
