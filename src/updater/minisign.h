#pragma once
// minisign public keys and signatures, and checking a file against them.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvanta::updater {

using KeyId = std::array<std::uint8_t, 8>;

struct PublicKey {
    KeyId key_id{};
    std::array<std::uint8_t, 32> key{};
};

struct Signature {
    bool prehashed = false;  // "ED": the signature is over the BLAKE2b-512 hash of the file
    KeyId key_id{};
    std::array<std::uint8_t, 64> signature{};
    std::string trusted_comment;
    std::array<std::uint8_t, 64> global_signature{};  // over signature || trusted comment
};

// The text of a minisign public-key file (comment line, key line), or its Base64 as the
// configuration stores it. Throws UpdateError.
PublicKey parse_public_key(std::string_view text);

// The text of a .minisig file, or its Base64 as an update manifest carries it. Throws UpdateError.
Signature parse_signature(std::string_view text);

// Throws UpdateError unless the signature, made by this key, covers the file's exact bytes and
// its trusted comment.
void verify_file(const std::filesystem::path& file, const Signature& signature, const PublicKey& key);

}  // namespace corvanta::updater
