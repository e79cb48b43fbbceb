#pragma once
// Helpers of the GTK functional tests: a running GTK and the main loop pumped until a
// condition holds.
#include <gtk/gtk.h>

#include <functional>

namespace corvanta::testing {

// Initialises GTK once; false when no display is available.
bool gtk_available();

// Runs the main loop until `done` holds or `timeout_ms` passes; returns `done()`.
bool pump_until(const std::function<bool()>& done, int timeout_ms = 5000);

}  // namespace corvanta::testing
