#pragma once
// One running instance per user: the first launch listens on a local socket; a later launch
// hands its arguments and working folder over and ends.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvanta::shell {

struct Handover {
    std::vector<std::string> args;
    std::string cwd;
};

std::string encode_handover(const Handover& handover);
std::optional<Handover> decode_handover(const std::string& text);

class InstanceLock {
public:
    enum class Outcome { Primary, HandedOver, Unavailable };

    // Becomes the listening instance, or hands `handover` to the one already listening.
    static InstanceLock acquire(const std::filesystem::path& socket_path, const Handover& handover);

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&&) = delete;
    ~InstanceLock();

    Outcome outcome() const { return outcome_; }
    // The listening socket (Primary only).
    int fd() const { return fd_; }

    // Takes one waiting hand-over from the listening socket; nullopt when it was malformed.
    std::optional<Handover> accept_one() const;

private:
    InstanceLock(Outcome outcome, int fd, std::filesystem::path path);

    Outcome outcome_;
    int fd_ = -1;
    std::filesystem::path path_;
};

}  // namespace corvanta::shell
