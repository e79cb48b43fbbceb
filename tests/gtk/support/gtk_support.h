#pragma once
// Helpers of the GTK functional tests: a running GTK and the main loop pumped until a
// condition holds.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace corvanta::testing {

// Initialises GTK once; false when no display is available.
bool gtk_available();

// Runs the main loop until `done` holds or `timeout_ms` passes; returns `done()`.
bool pump_until(const std::function<bool()>& done, int timeout_ms = 5000);

// Runs `body` as an async function in the page of `view`, pumping the main loop, and returns its
// result as JSON text ("error: " and the message when it throws, "timeout" when it does not end).
std::string run_in_page(WebKitWebView* view, const std::string& body, int timeout_ms = 10000);

}  // namespace corvanta::testing
