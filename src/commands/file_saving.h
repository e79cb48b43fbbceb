#pragma once
// Writing exported files (PDF reports, CSV) where the user chose. Failures throw db::AppError.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/app_handle.h"

namespace corvanta::commands {

// Exactly `contents` at `path`, written through "<path stem>.partial".
void save_binary_file(const shell::AppHandle& app, const std::string& path,
                      const std::vector<std::uint8_t>& contents);

}  // namespace corvanta::commands
