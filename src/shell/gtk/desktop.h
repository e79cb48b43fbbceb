#pragma once
// Hand-offs to the desktop: the default handler of a URL, the file manager.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvanta::shell::gtk {

std::optional<std::string> launch_default_handler(const std::string& uri);
std::optional<std::string> reveal_in_file_manager(const std::vector<std::filesystem::path>& paths);

}  // namespace corvanta::shell::gtk
