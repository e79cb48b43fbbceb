#pragma once
// The Linux package: a zip of the whole program folder, with the program "corvanta" at its root.
#include <filesystem>

#include "updater/config.h"

namespace corvanta::updater {

inline constexpr const char* kProgramFileName = "corvanta";

// Unpacks the zip into dest, which must not exist yet. Refuses entries that would land outside
// dest, links, a package without the program, and one with more entries or bytes than the limits
// allow. Throws UpdateError.
void unpack_package(const std::filesystem::path& zip, const std::filesystem::path& dest, const Limits& limits);

// Puts the staged folder in the place of the installed one, in one step where the file system
// can; the old program ends up beside the staged path, in the staged folder's parent. Throws
// UpdateError, leaving the installed folder as it was.
void swap_folders(const std::filesystem::path& staged, const std::filesystem::path& installed);

}  // namespace corvanta::updater
