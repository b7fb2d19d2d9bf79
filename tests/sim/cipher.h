// The simulator's packet cipher: AES-128 with the routing header in clear,
// the IV made from the packet's sequence byte, CBC for whole blocks, CBC with
// ciphertext stealing (CS2) otherwise and zero padding below one block.
//
// It is built on OpenSSL's own CBC-CTS mode rather than on single AES blocks,
// so that it stands as an independent check of the library's cipher.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "sim/wire.h"

namespace vornsim {

using Key = std::array<std::uint8_t, 16>;

// Enciphers one clear packet; Ack and Nak stay in clear.
std::expected<Bytes, std::string> encipher_packet(const Key& key, std::span<const std::uint8_t> clear);

// Deciphers one packet marked enciphered; the result keeps the mark in byte 1
// and has the length that byte 0 gives.
std::expected<Bytes, std::string> decipher_packet(const Key& key, std::span<const std::uint8_t> packet);

}  // namespace vornsim
