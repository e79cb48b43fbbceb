/*
 * Builds what the updater tests feed to the real code: minisign keys and signatures, zip packages,
 * and a loopback HTTPS server run as a child process. A test makes a package with make_zip, signs
 * it with a SigningKey and places it in the server's root through ServedTest::publish, which gives
 * back the URL to download. The tests of a suite share one HttpsServer through a static pointer,
 * so publish works only between the suite's set-up and tear-down.
 */
#include "updater_fixture.h"

#include <netinet/in.h>
#include <signal.h>
#include <sodium.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace corvanta::updater::testing {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream out;
    // For an empty file no character is inserted and out's failbit is set; str() still gives "",
    // so the state of out does not matter.
    out << in.rdbuf();
    return out.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string to_base64(const std::string& bytes) {
    // The length macro counts the terminating zero: 74 bytes need 101, and the resize below leaves
    // 100 characters.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(std::strlen(out.c_str()));
    return out;
}

HttpsServer* ServedTest::server_ = nullptr;

std::string ServedTest::publish(const std::string& name, const std::string& bytes) {
    // current_test_info() is null outside a running test, so call this from SetUp or a test body.
    // Publishing a name again within one test replaces the earlier bytes and keeps the URL.
    const std::string unique =
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + name;
    write_file(server_->root() / unique, bytes);
    return server_->url("/" + unique);
}

std::string noise(std::size_t size) {
    // The fixed seed gives the same bytes on each run.
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (auto& c : bytes) c = static_cast<char>(random());
    return bytes;
}

namespace {

std::string as_text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::string detached(const std::string& message, const std::array<std::uint8_t, 64>& secret_key) {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         secret_key.data());
    return as_text(sig, sizeof sig);
}

}  // namespace

std::string trusted_comment_for(const std::string& version) {
    return "timestamp:1798700000\tfile:package.zip\tversion:" + version;
}

SigningKey::SigningKey() {
    // sodium_init gives 1 when libsodium is already set up, so only a negative result is a
    // failure. It has to come before the keys are drawn.
    if (sodium_init() < 0) throw std::runtime_error("sodium_init failed");
    crypto_sign_keypair(public_key.data(), secret_key.data());
    randombytes_buf(key_id.data(), key_id.size());
}

std::string SigningKey::public_key_file() const {
    char id[17];
    std::uint64_t number = 0;
    for (int i = 7; i >= 0; --i) number = (number << 8) | key_id[static_cast<std::size_t>(i)];
    std::snprintf(id, sizeof id, "%016llX", static_cast<unsigned long long>(number));
    const std::string line = "Ed" + as_text(key_id.data(), 8) + as_text(public_key.data(), 32);
    return std::string("untrusted comment: minisign public key ") + id + "\n" + to_base64(line) + "\n";
}

std::string SigningKey::public_key_config() const { return to_base64(public_key_file()); }

std::string SigningKey::sign(const std::string& bytes, bool prehashed, const std::string& trusted_comment) const {
    std::string message = bytes;
    // The prehashed form signs the 64-byte BLAKE2b hash, the legacy one the bytes themselves.
    if (prehashed) {
        unsigned char hash[crypto_generichash_BYTES_MAX];
        crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                           nullptr, 0);
        message = as_text(hash, sizeof hash);
    }
    const std::string signature = detached(message, secret_key);
    const std::string line = (prehashed ? "ED" : "Ed") + as_text(key_id.data(), 8) + signature;
    // Covers the signature and the comment but neither the tag nor the key id, so a test can
    // change those two and keep a valid global signature.
    const std::string global = detached(signature + trusted_comment, secret_key);
    return "untrusted comment: signature from minisign secret key\n" + to_base64(line) +
           "\ntrusted comment: " + trusted_comment + "\n" + to_base64(global) + "\n";
}

std::string make_zip(const std::vector<ZipEntry>& entries) {
    TempDir dir;
    const fs::path path = dir.path() / "package.zip";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip_open failed");
    for (const auto& entry : entries) {
        zip_int64_t index;
        if (!entry.name.empty() && entry.name.back() == '/') {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The source points into entry.content without copying it, and zip_close reads it, so
            // entries must stay alive until the close.
            zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        }
        if (index < 0) throw std::runtime_error(std::string("zip add failed: ") + zip_strerror(archive));
        // The upper 16 bits hold the Unix file type and permissions: S_IFREG with 0644 is 0x81A4,
        // stored as 0x81A40000. For a symlink the content is the target path.
        const unsigned type = entry.symlink ? S_IFLNK : (entry.name.back() == '/' ? S_IFDIR : S_IFREG);
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         (type | entry.mode) << 16);
    }
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
    return read_file(path);
}

HttpsServer::HttpsServer() {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // The child must not keep the write end of its own stdin, or closing stdin_fd_ would not bring
    // it end of input.
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Named strings, because argv points into them until posix_spawn returns.
    const std::string root = root_.path().string(), state = state_.path().string();
    char* argv[] = {const_cast<char*>(CORVANTA_PYTHON3), const_cast<char*>(CORVANTA_HTTPS_SERVER),
                    const_cast<char*>(root.c_str()), const_cast<char*>(state.c_str()), nullptr};
    const int rc = posix_spawn(&pid_, CORVANTA_PYTHON3, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    stdin_fd_ = in[1];
    if (rc != 0) throw std::runtime_error("cannot start the test server");
    // The child reports its port as its first line. This process has closed its copy of out[1], so
    // a child that dies early ends the loop, and the empty line gives port 0.
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    port_ = std::atoi(line.c_str());
    if (port_ <= 0) throw std::runtime_error("the test server did not start");
}

HttpsServer::~HttpsServer() {
    // Closing the pipe is the only sign to stop that is given here, and waitpid blocks until the
    // child exits, so the close comes first. The folder members are destroyed after this body,
    // once the child has ended.
    if (stdin_fd_ >= 0) ::close(stdin_fd_);
    if (pid_ > 0) {
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

std::string HttpsServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

ClosedPort::ClosedPort() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // The zeroed address asks for port 0, so the kernel picks a free one and getsockname reads it
    // back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("cannot hold a loopback port");
    port_ = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace corvanta::updater::testing
