#pragma once
// minisign public keys and signatures, and checking a file against them.
#include <array>
#include <cstdint>
#include <filesystem>
#include <sodium.h>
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

// Checks bytes against a signature as they arrive, so that nothing needs the whole file at once.
class SignatureCheck {
public:
    // Throws UpdateError when another key made the signature.
    SignatureCheck(const Signature& signature, const PublicKey& key);
    void update(const void* data, std::size_t size) noexcept;
    // Throws UpdateError unless the signature covers exactly the bytes given and its trusted
    // comment.
    void finish();

private:
    void check_file_signature();

    Signature signature_;
    PublicKey key_;
    crypto_generichash_state blake2b_{};  // the prehashed form
    crypto_hash_sha512_state sha512_{};   // the legacy form: Ed25519's own hash, fed as bytes come
};

// Throws UpdateError unless the signature, made by this key, covers the file's exact bytes and
// its trusted comment.
void verify_file(const std::filesystem::path& file, const Signature& signature, const PublicKey& key);

// Throws UpdateError unless the trusted comment's "version:" field names exactly `version`: an
// older signed package must not pass for a newer one. The comment's own signature is checked by
// SignatureCheck::finish.
void require_signed_version(const Signature& signature, const std::string& version);

}  // namespace corvanta::updater
