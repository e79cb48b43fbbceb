#pragma once
// What the updater tests need: their own signing keys, packages, and a loopback HTTPS server.
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_app.h"

namespace corvanta::updater::testing {

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);
std::string to_base64(const std::string& bytes);
// Bytes that do not compress, so that a download of them takes many chunks.
std::string noise(std::size_t size);

using corvanta::testing::TempDir;

// The version the tests' manifests offer, and the trusted comment that signs a package as it.
inline constexpr const char* kOfferedVersion = "0.2.0";
std::string trusted_comment_for(const std::string& version);

// A minisign key pair made for the test.
class SigningKey {
public:
    SigningKey();
    // The configured form: Base64 of the minisign public-key file.
    std::string public_key_config() const;
    std::string public_key_file() const;
    // The text of a .minisig file for these bytes.
    std::string sign(const std::string& bytes, bool prehashed = true,
                     const std::string& trusted_comment = trusted_comment_for(kOfferedVersion)) const;

    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 32> public_key{};
    std::array<std::uint8_t, 64> secret_key{};
};

struct ZipEntry {
    std::string name;  // a trailing "/" makes a folder
    std::string content;
    unsigned mode = 0644;
    bool symlink = false;
};

std::string make_zip(const std::vector<ZipEntry>& entries);

// The helper script serving a folder over HTTPS on 127.0.0.1 with a CA of its own.
class HttpsServer {
public:
    HttpsServer();
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    std::string url(const std::string& path) const;  // path begins with "/"
    const std::filesystem::path& root() const { return root_.path(); }
    std::string ca_file() const { return (state_.path() / "ca.pem").string(); }

private:
    TempDir root_;
    TempDir state_;
    pid_t pid_ = -1;
    int stdin_fd_ = -1;
    int port_ = 0;
};

// A suite of tests sharing one loopback server, each test publishing under names of its own.
class ServedTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new HttpsServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    // Serves the bytes under a name of this test's own; gives their address.
    static std::string publish(const std::string& name, const std::string& bytes);

    static HttpsServer* server_;
};

// A port on 127.0.0.1 that is held but never listened on, so connections to it are refused.
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace corvanta::updater::testing
