/*
 * Reads minisign keys and signatures and proves that a stream of bytes was signed by a given key.
 * The parse functions strip an optional Base64 wrapping, split the text into lines and check sizes
 * and tags before copying fixed offsets. SignatureCheck then hashes bytes as update receives them,
 * and finish compares the result with the file signature and afterwards with the signature over
 * the trusted comment. require_signed_version reads that comment but proves nothing about it, so
 * its answer counts only once finish has succeeded.
 */
#include "updater/minisign.h"

#include <sodium.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include "updater/error.h"

namespace corvanta::updater {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

void init_sodium() {
    if (sodium_init() < 0) throw UpdateError("the signature checker could not start");
}

// Decodes Base64, skipping spaces, tabs and line ends, and gives nullopt unless the text was used
// up to its last character.
std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text) {
    // Four characters give at most three bytes, and the extra 3 covers a length that is not a
    // multiple of four: 10 characters get 10 / 4 * 3 + 3 = 9 bytes of room.
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    std::size_t size = 0;
    const char* end = nullptr;
    // Because an end pointer is passed, the library reports success even when it stops at a
    // foreign character, so the pointer has to be compared with the end of the text as well.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &size, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(size);
    return out;
}

// The lines are views into text, which must outlive them. A final line end adds no empty line:
// "a\r\nb\n" gives "a" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        auto line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The Base64 wrapping that configuration and manifests put around minisign's own text.
std::string unwrap(std::string_view text, std::string_view what) {
    // Base64 has no colon, so wrapped text cannot be mistaken for minisign's own first line.
    if (starts_with(text, kUntrusted)) return std::string(text);
    const auto decoded = from_base64(text);
    if (!decoded) throw UpdateError(std::string("the ") + std::string(what) + " is not readable");
    return std::string(decoded->begin(), decoded->end());
}

template <std::size_t N>
void copy_to(std::array<std::uint8_t, N>& out, const std::uint8_t* from) {
    std::memcpy(out.data(), from, N);
}

}  // namespace

PublicKey parse_public_key(std::string_view text) {
    const std::string file = unwrap(text, "update key");
    const auto lines = lines_of(file);
    if (lines.size() < 2 || !starts_with(lines[0], kUntrusted)) throw UpdateError("the update key is not readable");
    const auto bytes = from_base64(lines[1]);
    // The key line decodes to 42 bytes: the tag "Ed", 8 bytes of key id and 32 of key. The exact
    // size must be settled before the copies below, because copy_to does not check how much it may
    // read.
    if (!bytes || bytes->size() != 2 + 8 + 32 || std::memcmp(bytes->data(), "Ed", 2) != 0)
        throw UpdateError("the update key is not readable");
    PublicKey key;
    copy_to(key.key_id, bytes->data() + 2);
    copy_to(key.key, bytes->data() + 10);
    return key;
}

Signature parse_signature(std::string_view text) {
    const std::string file = unwrap(text, "update's signature");
    const auto lines = lines_of(file);
    const auto unreadable = [] { return UpdateError("the update's signature is not readable"); };
    if (lines.size() < 4 || !starts_with(lines[0], kUntrusted) || !starts_with(lines[2], kTrusted)) throw unreadable();
    const auto sig = from_base64(lines[1]);
    const auto global = from_base64(lines[3]);
    // The second line holds 74 bytes, laid out as tag, key id at 2 and signature at 10; the fourth
    // holds the bare 64 bytes of the comment's signature.
    if (!sig || sig->size() != 2 + 8 + 64 || !global || global->size() != 64) throw unreadable();
    Signature out;
    // The case of the second letter decides which hash SignatureCheck runs: "ED" is prehashed,
    // "Ed" is the legacy form, and another tag is refused.
    if (std::memcmp(sig->data(), "ED", 2) == 0)
        out.prehashed = true;
    else if (std::memcmp(sig->data(), "Ed", 2) != 0)
        throw UpdateError("the update's signature is of an unknown kind");
    copy_to(out.key_id, sig->data() + 2);
    copy_to(out.signature, sig->data() + 10);
    out.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
    copy_to(out.global_signature, global->data());
    return out;
}

SignatureCheck::SignatureCheck(const Signature& signature, const PublicKey& key) : signature_(signature), key_(key) {
    init_sodium();
    // Equal ids show only which key was meant, and early enough to refuse before bytes arrive. The
    // proof comes in finish.
    if (signature.key_id != key.key_id) throw UpdateError("the update was signed with a key this program does not trust");
    if (signature.prehashed) {
        // No key and the full 64-byte output; check_file_signature must ask for the same length,
        // since BLAKE2b mixes the length into its result.
        crypto_generichash_init(&blake2b_, nullptr, 0, crypto_generichash_BYTES_MAX);
    } else {
        // Ed25519 hashes R, the public key, then the message: the message part can stream.
        crypto_hash_sha512_init(&sha512_);
        crypto_hash_sha512_update(&sha512_, signature.signature.data(), 32);
        crypto_hash_sha512_update(&sha512_, key.key.data(), key.key.size());
    }
}

void SignatureCheck::update(const void* data, std::size_t size) noexcept {
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (signature_.prehashed)
        crypto_generichash_update(&blake2b_, bytes, size);
    else
        crypto_hash_sha512_update(&sha512_, bytes, size);
}

// Call once, after the last update, because taking the final hash uses up the running state. The
// second check covers the 64 signature bytes followed by the comment without its "trusted comment:
// " prefix, so a 20-character comment is checked as 84 bytes. This ties the comment to this one
// signature.
void SignatureCheck::finish() {
    check_file_signature();
    std::vector<std::uint8_t> signed_comment(signature_.signature.begin(), signature_.signature.end());
    signed_comment.insert(signed_comment.end(), signature_.trusted_comment.begin(), signature_.trusted_comment.end());
    if (crypto_sign_verify_detached(signature_.global_signature.data(), signed_comment.data(), signed_comment.size(),
                                    key_.key.data()) != 0)
        throw UpdateError("the update's signature has been altered");
}

void SignatureCheck::check_file_signature() {
    const auto mismatch = [] { return UpdateError("the update's signature does not match the downloaded file"); };
    if (signature_.prehashed) {
        std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
        crypto_generichash_final(&blake2b_, hash.data(), hash.size());
        if (crypto_sign_verify_detached(signature_.signature.data(), hash.data(), hash.size(), key_.key.data()) != 0)
            throw mismatch();
        return;
    }
    // The legacy form, checked as the library checks it: S below the group order, R and the key
    // proper points, and [S]B - [k]A == R with k = H(R || A || M).
    const std::uint8_t* r = signature_.signature.data();
    const std::uint8_t* s = r + 32;
    std::array<std::uint8_t, 64> wide{};
    // S is the low half of a 64-byte little-endian number whose upper half stays zero, so reducing
    // it leaves it unchanged exactly when S is already below the group order. Without this test, S
    // plus the order would pass as a second signature for the same file.
    std::memcpy(wide.data(), s, 32);
    std::array<std::uint8_t, 32> reduced{};
    crypto_core_ed25519_scalar_reduce(reduced.data(), wide.data());
    if (std::memcmp(reduced.data(), s, 32) != 0) throw mismatch();
    if (!crypto_core_ed25519_is_valid_point(r) || !crypto_core_ed25519_is_valid_point(key_.key.data())) throw mismatch();

    std::array<std::uint8_t, 64> digest{};
    crypto_hash_sha512_final(&sha512_, digest.data());
    std::array<std::uint8_t, 32> k{};
    // The 64-byte digest has to be brought below the group order before it can serve as the scalar
    // k.
    crypto_core_ed25519_scalar_reduce(k.data(), digest.data());
    std::array<std::uint8_t, 32> sb{}, ka{}, expected_r{};
    if (crypto_scalarmult_ed25519_base_noclamp(sb.data(), s) != 0 ||
        crypto_scalarmult_ed25519_noclamp(ka.data(), k.data(), key_.key.data()) != 0 ||
        crypto_core_ed25519_sub(expected_r.data(), sb.data(), ka.data()) != 0 ||
        crypto_verify_32(expected_r.data(), r) != 0)
        throw mismatch();
}

void verify_file(const std::filesystem::path& file, const Signature& signature, const PublicKey& key) {
    SignatureCheck check(signature, key);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw UpdateError("the downloaded update could not be read");
    std::vector<char> chunk(1 << 16);
    // The last, short read fails but still delivers bytes, so gcount keeps the loop going for it:
    // a file of 100000 bytes arrives as 65536 and then 34464.
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
        check.update(chunk.data(), static_cast<std::size_t>(in.gcount()));
    // The loop ends the same way at the end of the file and on a read error; only bad() tells them
    // apart.
    if (in.bad()) throw UpdateError("the downloaded update could not be read");
    check.finish();
}

// Splits the comment at spaces and tabs and compares as text, so "version:1.2.0" does not match
// "1.2". Every such field must name the offered version: a second one that differs throws even
// after a match.
void require_signed_version(const Signature& signature, const std::string& version) {
    std::optional<std::string_view> named;
    std::string_view rest = signature.trusted_comment;
    constexpr std::string_view kField = "version:";
    while (!rest.empty()) {
        const auto end = rest.find_first_of(" \t");
        const std::string_view field = rest.substr(0, end);
        if (starts_with(field, kField)) {
            const std::string_view value = field.substr(kField.size());
            if (value != version)
                throw UpdateError("the update's signature is for version " + std::string(value) +
                                  ", not for the offered version " + version);
            named = value;
        }
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    if (!named) throw UpdateError("the update's signature does not say which version it is for");
}

}  // namespace corvanta::updater
