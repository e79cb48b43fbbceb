#pragma once
// HTTPS transfers for the updater: secure addresses only, servers verified against the system's
// certificate store, every transfer stoppable.
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace corvanta::updater {

struct Transport {
    // Test seam: a CA bundle to trust in place of the system store. The program leaves it empty.
    std::string ca_file;
};

struct Progress {
    std::uint64_t received = 0;
    std::optional<std::uint64_t> total;  // when the server names the size
};

using ProgressFn = std::function<void(const Progress&)>;

// The body of a GET, at most max_bytes long. Throws UpdateError or Cancelled.
std::string fetch_text(const std::string& url, const Transport& transport, std::size_t max_bytes,
                       std::stop_token stop);

// Each chunk of a download as it arrives, before it is written.
using ChunkFn = std::function<void(const char* data, std::size_t size)>;

// Streams the body of a GET into the open file descriptor, refusing it as soon as its announced
// length or the bytes received pass max_bytes. Throws UpdateError or Cancelled.
void download_to(const std::string& url, int fd, const Transport& transport, std::uint64_t max_bytes,
                 const ChunkFn& on_chunk, const ProgressFn& on_progress, std::stop_token stop);

}  // namespace corvanta::updater
