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
#include <variant>
#include <vector>

namespace vorn2proto::aes_crypto {

inline constexpr size_t KEY_SIZE = 16;
inline constexpr size_t BLOCK_SIZE = 16;

class Vorn2CryptoError {
public:
    enum class Kind : uint8_t {
        InvalidKey,              // "Invalid Key"
        InsufficientCiphertext,  // "Insufficient Ciphertext, length {}"
        InvalidPacket,           // bytes that are no packet of an enciphered kind (never from the encoder)
    };

    static Vorn2CryptoError invalid_key() { return {Kind::InvalidKey, 0}; }
    static Vorn2CryptoError insufficient_ciphertext(size_t length) { return {Kind::InsufficientCiphertext, length}; }
    static Vorn2CryptoError invalid_packet(size_t length) { return {Kind::InvalidPacket, length}; }

    Kind kind() const { return kind_; }
    size_t length() const { return length_; }

    std::string message() const;
    std::vector<std::string> causes() const { return {}; }
    // InvalidKey, InsufficientCiphertext { length: 5 }
    std::string debug_form() const;
    bool operator==(const Vorn2CryptoError&) const = default;

private:
    Vorn2CryptoError(Kind kind, size_t length) : kind_(kind), length_(length) {}
    Kind kind_;
    size_t length_;
};

// A received packet whose length byte claims fewer bytes than the clear
// header of its kind: the codec reports it as an invalid length for the kind.
struct LengthShorterThanHeader {
    uint8_t length;  // byte 0
    uint8_t pid;     // the kind, without the enciphered mark
    bool operator==(const LengthShorterThanHeader&) const = default;
};

using DecipherError = std::variant<Vorn2CryptoError, LengthShorterThanHeader>;

// Bytes at the front of a packet of this kind that always travel in clear;
// none for a kind that has no packet layout.
std::optional<size_t> clear_header_size(uint8_t kind);

class VornAesCrypto {
public:
    // Exactly 16 bytes, else InvalidKey.
    static std::expected<VornAesCrypto, Vorn2CryptoError> from_key(std::span<const uint8_t> key);

    // The encoded packet as it goes on the air: Ack and Nak unchanged, every
    // other kind with its body enciphered and the enciphered mark set. A body
    // under one block is padded with zeros to a block; byte 0 keeps the clear
    // length.
    std::expected<std::vector<uint8_t>, Vorn2CryptoError> encipher_packet(std::span<const uint8_t> packet) const;

    // A received packet marked enciphered, back in clear: the clear header as
    // received (mark included) and the plain body cut to the length that byte 0
    // declares. The caller has checked that there are at least 2 bytes, that
    // byte 0 does not exceed the length - 1 and that the kind is known.
    std::expected<std::vector<uint8_t>, DecipherError> decipher_packet(std::span<const uint8_t> packet) const;

    // Names the type only; the key never shows.
    std::string debug_form() const { return "VornAesCrypto { key: <hidden> }"; }

private:
    explicit VornAesCrypto(std::array<uint8_t, KEY_SIZE> key) : key_(key) {}
    std::array<uint8_t, KEY_SIZE> key_;
};

}  // namespace vorn2proto::aes_crypto
