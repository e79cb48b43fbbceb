/*
 * Draws 16 bytes from the kernel, overwrites the version and variant bits and prints the result as
 * hex.
 */
#include "db/ids.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "db/error.h"

namespace corvanta::db {

std::string new_uuid_v4() {
    unsigned char bytes[16];
    std::size_t filled = 0;
    // A call may deliver fewer bytes than asked or be interrupted by a signal, so the loop resumes
    // at the first unfilled byte.
    while (filled < sizeof bytes) {
        ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw AppError::io(std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    // The low nibble stays random: 0xab becomes 0x4b.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    // Keeps six random bits: 0xff becomes 0xbf.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant

    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < sizeof bytes; ++i) {
        // Hyphens before these bytes give the 8-4-4-4-12 grouping.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(hex[bytes[i] >> 4]);
        out.push_back(hex[bytes[i] & 0x0f]);
    }
    return out;
}

}  // namespace corvanta::db
