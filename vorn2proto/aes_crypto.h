// The packet cipher of encrypted networks: the AES-128 key type and the two
// packet operations. Every packet but Ack and Nak travels with its routing
// header in clear and the rest enciphered in CBC mode, with ciphertext
// stealing (CBC-CS2) for bodies that are not whole blocks; the IV is the
// key's encryption of a block filled with the packet's sequence byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vorn2proto/aes_crypto_error.h"
#include "vorn2proto/vorn2.h"

namespace vorn2proto::aes_crypto {

inline constexpr size_t KEY_SIZE = 16;
inline constexpr size_t BLOCK_SIZE = 16;

// Bytes at the front of a packet of this kind that always travel in clear;
// none for a kind that has no packet layout.
std::optional<size_t> clear_header_size(uint8_t kind);

class VornAesCrypto final : public vorn2::PacketDecipher {
public:
    // Exactly 16 bytes, else InvalidKey.
    static std::expected<VornAesCrypto, Vorn2CryptoError> from_key(std::span<const uint8_t> key);

    // The encoded packet as it goes on the air: Ack and Nak unchanged, every
    // other kind with its body enciphered and the enciphered mark set. A body
    // under one block is padded with zeros to a block; byte 0 keeps the clear
    // length. Bytes that are no packet the encoder makes are refused.
    vorn2::CodecResult<std::vector<uint8_t>> encipher_packet(std::span<const uint8_t> packet) const;

    // A received packet marked enciphered, back in clear: the clear header as
    // received (mark included) and the plain body cut to the length that byte 0
    // declares. The caller has checked that there are at least 2 bytes, that
    // byte 0 does not exceed the length - 1 and that the kind is known.
    vorn2::CodecResult<std::vector<uint8_t>> decipher_packet(std::span<const uint8_t> packet) const override;

    // Names the type only; the key never shows.
    std::string debug() const { return "VornAesCrypto { key: <hidden> }"; }

private:
    explicit VornAesCrypto(std::array<uint8_t, KEY_SIZE> key) : key_(key) {}
    std::array<uint8_t, KEY_SIZE> key_;
};

}  // namespace vorn2proto::aes_crypto
