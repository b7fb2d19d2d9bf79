/*
 * Draws random bytes from the kernel: fill_random repeats getrandom until the buffer is full, and
 * random_u32 builds its number from four such bytes.
 */
#include "vorn2proto/random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace vorn2proto::random {

std::expected<void, serial::IoError> fill_random(std::span<uint8_t> out) {
    // Requests over 256 bytes may come back short; the loop takes the rest.
    while (!out.empty()) {
        const ssize_t n = ::getrandom(out.data(), out.size(), 0);
        if (n < 0) {
            // A signal came before any byte was delivered, so the same request is made again.
            if (errno == EINTR) continue;
            return std::unexpected(serial::IoError::from_errno(errno));
        }
        out = out.subspan(static_cast<size_t>(n));
    }
    return {};
}

std::expected<uint32_t, serial::IoError> random_u32() {
    uint8_t bytes[sizeof(uint32_t)];
    if (auto filled = fill_random(bytes); !filled) return std::unexpected(filled.error());
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

}  // namespace vorn2proto::random
