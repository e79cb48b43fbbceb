/*
 * Saves exported bytes at a chosen path: the live data file is refused first, before the temporary
 * is created, then the finished temporary is renamed over the target.
 */
#include "commands/file_saving.h"

#include <string_view>

#include "commands/data_location.h"
#include "commands/files.h"

namespace corvanta::commands {

void save_binary_file(const shell::AppHandle& app, const std::string& path,
                      const std::vector<std::uint8_t>& contents) {
    const std::filesystem::path target = path_from_text(path);
    refuse_live_data_file(app, target);
    replace_file(with_extension(target, "partial"), target,
                 std::string_view(reinterpret_cast<const char*>(contents.data()), contents.size()));
}

}  // namespace corvanta::commands
