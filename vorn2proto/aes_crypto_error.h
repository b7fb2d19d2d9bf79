// The error of the packet cipher, kept apart from the cipher itself so that
// the packet codec's error can carry it as its cause without the codec
// depending on the cipher.
#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

namespace vorn2proto::aes_crypto {

struct Vorn2CryptoError {
    // A key of other than 16 bytes.
    struct InvalidKey {
        bool operator==(const InvalidKey&) const = default;
    };
    // A received body shorter than one cipher block.
    struct InsufficientCiphertext {
        std::size_t length;
        bool operator==(const InsufficientCiphertext&) const = default;
    };

    std::variant<InvalidKey, InsufficientCiphertext> kind;

    Vorn2CryptoError(InvalidKey k) : kind(k) {}              // NOLINT: implicit on purpose
    Vorn2CryptoError(InsufficientCiphertext k) : kind(k) {}  // NOLINT: implicit on purpose

    bool operator==(const Vorn2CryptoError&) const = default;

    std::string message() const {
        if (const auto* e = std::get_if<InsufficientCiphertext>(&kind))
            return fmt::format("Insufficient Ciphertext, length {}", e->length);
        return "Invalid Key";
    }
    std::vector<std::string> causes() const { return {}; }
    std::string debug() const {
        if (const auto* e = std::get_if<InsufficientCiphertext>(&kind))
            return fmt::format("InsufficientCiphertext {{ length: {} }}", e->length);
        return "InvalidKey";
    }
};

}  // namespace vorn2proto::aes_crypto
