#pragma once
// A temporary folder for a benchmark's files, made on first use; the program removes it at the end.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace corvanta::bench {

inline std::filesystem::path scratch_folder() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvanta-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return std::filesystem::path(pattern);
    }();
    return dir;
}

}  // namespace corvanta::bench
