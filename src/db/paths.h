#pragma once
// Paths that come as text from the page.
#include <string_view>

namespace corvanta::db {

// Whether `text` names a path the system can take as it stands: a NUL byte would end it early,
// so the call would reach another file than the one named.
inline bool is_whole_path(std::string_view text) noexcept { return text.find('\0') == std::string_view::npos; }

}  // namespace corvanta::db
