// Random bytes from the kernel's generator: the start values of sequence
// counters and the client nonce of the proxy login. Nothing is seeded or kept
// in the process.
#pragma once

#include <cstdint>
#include <expected>
#include <span>

#include "vorn2proto/serial.h"

namespace vorn2proto::random {

// Fills the buffer from getrandom(2), waiting for the pool at boot and
// retrying interrupted calls; the system error when no bytes can be had.
std::expected<void, serial::IoError> fill_random(std::span<uint8_t> out);

// One 32-bit number drawn as above.
std::expected<uint32_t, serial::IoError> random_u32();

}  // namespace vorn2proto::random
