#include "shell/single_instance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

namespace corvanta::shell {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxHandoverBytes = 256 * 1024;

bool make_address(const fs::path& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    if (text.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

int new_socket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

bool write_all(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string encode_handover(const Handover& handover) {
    return nlohmann::json{{"args", handover.args}, {"cwd", handover.cwd}}.dump();
}

std::optional<Handover> decode_handover(const std::string& text) {
    try {
        const nlohmann::json value = nlohmann::json::parse(text);
        return Handover{value.at("args").get<std::vector<std::string>>(), value.at("cwd").get<std::string>()};
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

InstanceLock::InstanceLock(Outcome outcome, int fd, fs::path path)
    : outcome_(outcome), fd_(fd), path_(std::move(path)) {}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : outcome_(other.outcome_), fd_(other.fd_), path_(std::move(other.path_)) {
    other.fd_ = -1;
    other.path_.clear();
}

InstanceLock::~InstanceLock() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(path_.c_str());
}

InstanceLock InstanceLock::acquire(const fs::path& socket_path, const Handover& handover) {
    sockaddr_un address{};
    if (!make_address(socket_path, address)) return {Outcome::Unavailable, -1, {}};
    const auto* raw = reinterpret_cast<const sockaddr*>(&address);

    // Two rounds: a launch that loses the race to bind finds the winner on its second try.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int client = new_socket();
        if (client < 0) return {Outcome::Unavailable, -1, {}};
        if (::connect(client, raw, sizeof address) == 0) {
            const bool sent = write_all(client, encode_handover(handover));
            ::close(client);
            if (sent) return {Outcome::HandedOver, -1, {}};
            return {Outcome::Unavailable, -1, {}};
        }
        const int connect_error = errno;
        ::close(client);
        // A socket file that nobody listens on is left from an instance that ended.
        if (connect_error == ECONNREFUSED) ::unlink(socket_path.c_str());
        else if (connect_error != ENOENT) return {Outcome::Unavailable, -1, {}};

        const int server = new_socket();
        if (server < 0) return {Outcome::Unavailable, -1, {}};
        if (::bind(server, raw, sizeof address) == 0 && ::listen(server, 8) == 0) {
            return {Outcome::Primary, server, socket_path};
        }
        ::close(server);
        if (errno != EADDRINUSE) return {Outcome::Unavailable, -1, {}};
    }
    return {Outcome::Unavailable, -1, {}};
}

std::optional<Handover> InstanceLock::accept_one() const {
    if (fd_ < 0) return std::nullopt;
    const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return std::nullopt;
    // A peer that never finishes must not hold the event loop.
    timeval timeout{1, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > kMaxHandoverBytes) break;
    }
    ::close(client);
    if (text.size() > kMaxHandoverBytes) return std::nullopt;
    return decode_handover(text);
}

}  // namespace corvanta::shell
