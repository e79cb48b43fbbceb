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

std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text) {
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    std::size_t size = 0;
    const char* end = nullptr;
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &size, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(size);
    return out;
}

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
    if (!sig || sig->size() != 2 + 8 + 64 || !global || global->size() != 64) throw unreadable();
    Signature out;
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

void verify_file(const std::filesystem::path& file, const Signature& signature, const PublicKey& key) {
    init_sodium();
    if (signature.key_id != key.key_id) throw UpdateError("the update was signed with a key this program does not trust");

    std::ifstream in(file, std::ios::binary);
    if (!in) throw UpdateError("the downloaded update could not be read");
    std::vector<std::uint8_t> message;
    if (signature.prehashed) {
        crypto_generichash_state state;
        crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
        std::vector<char> chunk(1 << 16);
        while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0)
            crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(chunk.data()),
                                      static_cast<unsigned long long>(in.gcount()));
        message.resize(crypto_generichash_BYTES_MAX);
        crypto_generichash_final(&state, message.data(), message.size());
    } else {
        message.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (in.bad()) throw UpdateError("the downloaded update could not be read");

    if (crypto_sign_verify_detached(signature.signature.data(), message.data(), message.size(), key.key.data()) != 0)
        throw UpdateError("the update's signature does not match the downloaded file");

    std::vector<std::uint8_t> signed_comment(signature.signature.begin(), signature.signature.end());
    signed_comment.insert(signed_comment.end(), signature.trusted_comment.begin(), signature.trusted_comment.end());
    if (crypto_sign_verify_detached(signature.global_signature.data(), signed_comment.data(), signed_comment.size(),
                                    key.key.data()) != 0)
        throw UpdateError("the update's signature has been altered");
}

}  // namespace corvanta::updater
