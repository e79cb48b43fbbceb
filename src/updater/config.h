#pragma once
// Where the program looks for updates and whose signature it trusts, fixed at build time.
#include <cstdint>
#include <string>
#include <string_view>

namespace corvanta::updater {

// Set by the build from the project version.
#ifndef CORVANTA_VERSION
#error "CORVANTA_VERSION must be defined by the build"
#endif

inline constexpr std::string_view kEndpoint =
    "https://github.com/OWNER/corvanta/releases/latest/download/latest.json";

// Base64 of the two-line minisign public-key file of the project's signing key.
inline constexpr std::string_view kPublicKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgODY5RjQwNEY3ODVGMEEwRQpSV1FPQ2w5NFQwQ2Zo"
    "Z0ZVeU5mMVBKci9vWkU4cjRPNVhUQmJIdkZlSmJXRWNNb3BQL0srUnFsWgo=";

inline constexpr std::string_view kCurrentVersion = CORVANTA_VERSION;

// The manifest's key for the package this build can install.
#if defined(__x86_64__)
inline constexpr std::string_view kTarget = "linux-x86_64";
#elif defined(__aarch64__)
inline constexpr std::string_view kTarget = "linux-aarch64";
#elif defined(__i386__)
inline constexpr std::string_view kTarget = "linux-i686";
#elif defined(__arm__)
inline constexpr std::string_view kTarget = "linux-armv7";
#else
#error "no update target for this architecture"
#endif

// What a package may cost before it is refused: a signed package is still trusted no further
// than the disk and memory it may take.
struct Limits {
    std::uint64_t download_bytes = std::uint64_t{256} << 20;
    std::uint64_t unpacked_bytes = std::uint64_t{1} << 30;
    std::uint64_t entries = 10000;
};

struct Config {
    std::string endpoint = std::string(kEndpoint);
    std::string public_key = std::string(kPublicKey);
    std::string current_version = std::string(kCurrentVersion);
    std::string target = std::string(kTarget);
    Limits limits;
};

}  // namespace corvanta::updater
