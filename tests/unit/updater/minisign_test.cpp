/*
 * Exercises how the updater reads minisign keys and signatures: parsing each textual form,
 * verifying a whole file or a stream of chunks, and finding the version in the trusted comment.
 * The fixture makes a fresh SigningKey for each test, signs bytes with it and hands the text to
 * the parsers. error_of turns a thrown UpdateError into comparable text, so a test can tell which
 * check refused. The last test signs with the minisign tool instead, so that signer and verifier
 * cannot share one misreading of the format.
 */
#include "updater/minisign.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "updater/config.h"
#include "updater/error.h"
#include "updater_fixture.h"

namespace corvanta::updater {
namespace {

using testing::SigningKey;
using testing::TempDir;
using testing::to_base64;
using testing::write_file;

// The error text of a failing call, or "" when it succeeds.
std::string error_of(const std::function<void()>& call) {
    // Another exception type passes through and fails the test, so it cannot be mistaken for a
    // refusal.
    try {
        call();
    } catch (const UpdateError& e) {
        return e.what();
    }
    return "";
}

class Minisign : public ::testing::Test {
protected:
    std::filesystem::path file_with(const std::string& bytes) {
        const auto path = dir_.path() / "package.zip";
        write_file(path, bytes);
        return path;
    }
    std::string verify(const std::string& file_bytes, const std::string& signature_text, const SigningKey& key) {
        const auto path = file_with(file_bytes);
        // Both parsers run inside the lambda, so a parse error comes back as text just like a
        // failed verification.
        return error_of([&] {
            verify_file(path, parse_signature(signature_text), parse_public_key(key.public_key_config()));
        });
    }

    TempDir dir_;
    SigningKey key_;
};

TEST_F(Minisign, TheConfiguredKeyIsAMinisignPublicKey) {
    // The key file has 113 bytes: a comment line of 39 + 16 characters, 42 key bytes as 56 Base64
    // characters, and two newlines. That makes 38 groups of four, or 152 characters.
    ASSERT_EQ(kPublicKey.size(), 152u);
    const PublicKey key = parse_public_key(kPublicKey);
    // Its comment line names the key id as minisign prints it: little-endian, 16 upper-case digits.
    std::string id;
    // Going from byte 7 down puts the most significant byte first: id bytes 01 02 ... 08 print as
    // 0807060504030201.
    for (int i = 7; i >= 0; --i) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", key.key_id[static_cast<std::size_t>(i)]);
        id += hex;
    }
    std::string file(120, '\0');
    std::size_t size = 0;
    ASSERT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(file.data()), file.size(), kPublicKey.data(),
                                kPublicKey.size(), nullptr, &size, nullptr, sodium_base64_VARIANT_ORIGINAL),
              0);
    file.resize(size);
    EXPECT_EQ(file.substr(0, file.find('\n')), "untrusted comment: minisign public key " + id);
}

TEST_F(Minisign, AcceptsBothFormsAndBothWrappings) {
    const std::string bytes = "the program, zipped";
    for (bool prehashed : {true, false}) {
        const std::string sig = key_.sign(bytes, prehashed);
        EXPECT_EQ(verify(bytes, sig, key_), "") << prehashed;
        EXPECT_EQ(verify(bytes, to_base64(sig), key_), "") << prehashed;
        // Windows line ends, as a signature edited on another machine may carry.
        std::string crlf;
        for (char c : sig) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        EXPECT_EQ(verify(bytes, crlf, key_), "") << prehashed;
    }
    EXPECT_EQ(verify("", key_.sign(""), key_), "");
}

TEST_F(Minisign, RefusesWhatItDidNotSign) {
    const std::string bytes(100000, 'x');
    std::string tampered = bytes;
    tampered[54321] = 'y';
    // Its key id is random too, so the refusal names the key. same_id_other_key borrows key_'s id,
    // which passes that comparison and leaves the signature itself to fail.
    const SigningKey other;
    SigningKey same_id_other_key;
    same_id_other_key.key_id = key_.key_id;

    const std::string mismatch = "the update's signature does not match the downloaded file";
    for (bool prehashed : {true, false}) {
        EXPECT_EQ(verify(tampered, key_.sign(bytes, prehashed), key_), mismatch);
        EXPECT_EQ(verify(bytes + "!", key_.sign(bytes, prehashed), key_), mismatch);
        EXPECT_EQ(verify(bytes, other.sign(bytes, prehashed), key_),
                  "the update was signed with a key this program does not trust");
        EXPECT_EQ(verify(bytes, same_id_other_key.sign(bytes, prehashed), key_), mismatch);
    }

    // A trusted comment changed after signing.
    std::string sig = key_.sign(bytes, true, "timestamp:1\tfile:a.zip");
    // Only the global signature covers the trusted comment. The file's own signature still fits,
    // hence a different message from a mismatch.
    sig.replace(sig.find("file:a.zip"), 10, "file:b.zip");
    EXPECT_EQ(verify(bytes, sig, key_), "the update's signature has been altered");

    // The algorithm tag switched: a legacy signature read as a prehashed one.
    std::string legacy = key_.sign(bytes, false);
    // The third Base64 character holds the low four bits of the tag's second byte, 0100 in both
    // "d" (0x64) and "D" (0x44), so two characters are enough to switch the tag. The global
    // signature leaves the tag out and stays valid, so it is the file signature that fails.
    const auto line = legacy.find('\n') + 1;
    legacy.replace(line, 2, "RU");  // "RW..." encodes "Ed", "RU..." encodes "ED"
    EXPECT_EQ(verify(bytes, legacy, key_), mismatch);
}

TEST_F(Minisign, ChecksBytesAsTheyArriveInAnyChunks) {
    const std::string bytes = testing::noise(200000);
    const PublicKey key = parse_public_key(key_.public_key_config());
    // Feeds a SignatureCheck as a download would, with finish giving the verdict. The last chunk
    // is the remainder: 200000 bytes in chunks of 16384 give 12 full ones and one of 3392.
    const auto check_in_chunks = [&](const std::string& text, const std::string& data, std::size_t chunk) {
        return error_of([&] {
            SignatureCheck check(parse_signature(text), key);
            for (std::size_t at = 0; at < data.size(); at += chunk)
                check.update(data.data() + at, std::min(chunk, data.size() - at));
            check.finish();
        });
    };
    for (bool prehashed : {true, false}) {
        const std::string sig = key_.sign(bytes, prehashed);
        for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{16384}, std::size_t{7}})
            EXPECT_EQ(check_in_chunks(sig, bytes, chunk), "") << prehashed << " " << chunk;
        EXPECT_EQ(check_in_chunks(sig, bytes.substr(1), 4096), "the update's signature does not match the downloaded file")
            << prehashed;
    }

    // The same legacy signature with S + L in place of S: the equation holds, but only one
    // encoding of S may be accepted, as libsodium's own check insists.
    std::string legacy = key_.sign(bytes, false);
    const auto line = legacy.find('\n') + 1;
    const auto end = legacy.find('\n', line);
    // 74 bytes: 2 for the tag, 8 for the key id, then the 64-byte signature, whose first half R
    // begins at 10 and second half S at 42.
    std::vector<std::uint8_t> raw(74);
    std::size_t size = 0;
    ASSERT_EQ(sodium_base642bin(raw.data(), raw.size(), legacy.data() + line, end - line, nullptr, &size, nullptr,
                                sodium_base64_VARIANT_ORIGINAL),
              0);
    static const std::uint8_t order[32] = {0xed, 0xd3, 0xf5, 0x5c, 0x1a, 0x63, 0x12, 0x58, 0xd6, 0x9c, 0xf7,
                                           0xa2, 0xde, 0xf9, 0xde, 0x14, 0,    0,    0,    0,    0,    0,
                                           0,    0,    0,    0,    0,    0,    0,    0,    0,    0x10};
    unsigned carry = 0;
    // Addition with carry, least significant byte first: 0x20 + 0xed is 0x10d, so 0x0d is stored
    // and 1 carried. S is below L and L below 2^253, so the sum fits in 32 bytes.
    for (std::size_t i = 0; i < 32; ++i) {
        carry += raw[42 + i] + order[i];
        raw[42 + i] = static_cast<std::uint8_t>(carry);
        carry >>= 8;
    }
    // The global signature covers these bytes and no longer fits either, yet the mismatch text is
    // expected: the file signature's verdict comes first.
    legacy.replace(line, end - line, to_base64(std::string(raw.begin(), raw.end())));
    EXPECT_EQ(check_in_chunks(legacy, bytes, 4096), "the update's signature does not match the downloaded file");
}

TEST(SignedVersion, TheTrustedCommentMustNameTheOfferedVersionExactly) {
    const auto error_for = [](const std::string& comment) {
        Signature signature;
        signature.trusted_comment = comment;
        return error_of([&] { require_signed_version(signature, "1.2.3"); });
    };
    const std::string missing = "the update's signature does not say which version it is for";
    // Fields are split at tabs or spaces and must begin with version:, so file:version:1.2.3 and
    // oldversion:1.2.3 name none. The value is compared whole, which refuses both 1.2.30 and 1.2.
    // A correct field does not excuse a later, different one.
    const struct {
        std::string comment;
        std::string error;
    } cases[] = {
        {"timestamp:1798700000\tfile:package.zip\tversion:1.2.3", ""},
        {"version:1.2.3 timestamp:1798700000", ""},
        {"timestamp:1798700000\tfile:package.zip\tversion:1.2.30",
         "the update's signature is for version 1.2.30, not for the offered version 1.2.3"},
        {"version:1.2", "the update's signature is for version 1.2, not for the offered version 1.2.3"},
        {"version:1.2.3 version:1.2.2", "the update's signature is for version 1.2.2, not for the offered version 1.2.3"},
        {"timestamp:1798700000\tfile:package.zip", missing},
        {"file:version:1.2.3", missing},
        {"oldversion:1.2.3", missing},
        {"", missing},
    };
    for (const auto& c : cases) EXPECT_EQ(error_for(c.comment), c.error) << c.comment;
}

TEST_F(Minisign, RefusesUnreadableSignaturesAndKeys) {
    const std::string sig = key_.sign("x");
    const auto second_line = sig.find('\n') + 1;
    std::string unknown_kind = sig;
    // Still valid Base64 of the same length, so parsing gets as far as the tag.
    unknown_kind.replace(second_line, 2, "RX");  // "Et"
    // The third text lacks the global signature: the search starts at size - 2 to skip the final
    // newline and find the one before it. In the fourth, AAAA decodes to only 3 bytes.
    for (const std::string& text :
         {std::string(), std::string("not a signature"), sig.substr(0, sig.rfind('\n', sig.size() - 2)),
          std::string("untrusted comment: x\nAAAA\ntrusted comment: y\nAAAA\n"),
          sig.substr(0, second_line) + "!!" + sig.substr(second_line + 2)})
        EXPECT_EQ(error_of([&] { parse_signature(text); }), "the update's signature is not readable") << text;
    EXPECT_EQ(error_of([&] { parse_signature(unknown_kind); }), "the update's signature is of an unknown kind");

    const std::string key_file = key_.public_key_file();
    // The last text is properly wrapped, but its key line holds just 10 bytes: the tag and an id
    // with no key after them.
    for (const std::string& text :
         {std::string(), std::string("bm90IGEga2V5"), key_file.substr(0, key_file.find('\n')),
          to_base64("untrusted comment: k\n" + to_base64("Ed12345678") + "\n")})
        EXPECT_EQ(error_of([&] { parse_public_key(text); }), "the update key is not readable") << text;
}

// minisign itself signs, in both of its forms; what it signs must verify here, and nothing else.
TEST_F(Minisign, VerifiesWhatTheMinisignToolSigns) {
    const auto root = dir_.path();
    const std::string minisign = "minisign";
    ASSERT_EQ(std::system((minisign + " -G -W -f -p " + (root / "k.pub").string() + " -s " +
                           (root / "k.key").string() + " >/dev/null 2>&1")
                              .c_str()),
              0)
        << "the minisign tool is missing (scripts/setup.sh installs it)";
    const std::string bytes = "a release package";
    const auto file = file_with(bytes);
    // The tool's file is passed as it is, without the outer Base64, so parse_public_key has to
    // take this form as well.
    const PublicKey key = parse_public_key(testing::read_file(root / "k.pub"));
    // -l asks for the legacy form, which signs the bytes themselves; without it the tool hashes
    // them first.
    for (const char* flags : {"", "-l"}) {
        const auto sig = root / "package.zip.minisig";
        ASSERT_EQ(std::system((minisign + " -S " + flags + " -s " + (root / "k.key").string() + " -m " +
                               file.string() + " -x " + sig.string() + " </dev/null >/dev/null 2>&1")
                                  .c_str()),
                  0);
        const Signature signature = parse_signature(testing::read_file(sig));
        EXPECT_EQ(signature.prehashed, std::string(flags).empty());
        EXPECT_EQ(error_of([&] { verify_file(file, signature, key); }), "") << flags;
        write_file(file, bytes + ".");
        EXPECT_NE(error_of([&] { verify_file(file, signature, key); }), "") << flags;
        // Put back because the next pass signs this same file.
        write_file(file, bytes);
    }
}

}  // namespace
}  // namespace corvanta::updater
