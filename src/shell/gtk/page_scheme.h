#pragma once
// Serves the embedded page over the program's own URI scheme.
#include <webkit2/webkit2.h>

#include <string>

#include "shell/assets.h"

namespace corvanta::shell::gtk {

// `table` and the policy must outlive the web context.
void register_page_scheme(WebKitWebContext* context, const AssetTable& table, const std::string& policy);

}  // namespace corvanta::shell::gtk
