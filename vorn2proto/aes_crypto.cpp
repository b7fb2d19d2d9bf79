/*
 * Turns whole packets into their on-air form and back, leaving the routing header readable. Both
 * packet operations look up the clear header length for the kind, derive the IV from the sequence
 * byte inside that header, run the rest through the body helpers and put the header back in front.
 * The body helpers build CBC and ciphertext stealing on single-block AES calls. They trust their
 * callers for sizes, so the length checks in the packet operations must come first.
 */
#include "vorn2proto/aes_crypto.h"

#include <nettle/aes.h>
#include <string.h>

#include <algorithm>

#include "vorn2proto/log.h"
#include "vorn2proto/packet_serial.h"

namespace vorn2proto::aes_crypto {
namespace {

using vorn2::Vorn2CodecError;

constexpr const char* TARGET = "vorn2proto::aes_crypto";
// Bit 7 of byte 1 is the mark and the low seven bits are the kind, so 0x87 is an enciphered packet
// of kind 7.
constexpr uint8_t ENCIPHERED_MARK = 0x80;
constexpr uint8_t KIND_MASK = 0x7F;
// The shortest clear header is 9 bytes, so byte 8 is in clear for each listed kind and the
// receiver can derive the IV before deciphering. A header under 9 bytes would break this.
constexpr size_t SEQ_OFFSET = 8;

using Block = std::array<uint8_t, BLOCK_SIZE>;

struct HeaderSize {
    uint8_t kind;
    size_t size;
};
// Kinds 3 (Nak) and 5 (Ack) are listed for deciphering; they are never enciphered.
constexpr HeaderSize CLEAR_HEADERS[] = {
    {1, 12}, {2, 15}, {3, 9}, {4, 15}, {5, 9}, {6, 9}, {7, 9}, {8, 12}, {9, 15}, {11, 12},
};
constexpr uint8_t CLEAR_KINDS[] = {3, 5};

// Single-block AES-128 under one key, in one direction: the modes are built
// on it here.
class BlockCipher {
public:
    enum class Direction { Encrypt, Decrypt };

    BlockCipher(const std::array<uint8_t, KEY_SIZE>& key, Direction direction) : direction_(direction) {
        if (direction == Direction::Encrypt)
            aes128_set_encrypt_key(&ctx_, key.data());
        else
            aes128_set_decrypt_key(&ctx_, key.data());
    }
    // Deleting the copies also suppresses moves, so a key schedule stays in the one object that
    // wipes it.
    BlockCipher(const BlockCipher&) = delete;
    BlockCipher& operator=(const BlockCipher&) = delete;
    // The key schedule is key material: it goes with the object.
    ~BlockCipher() { explicit_bzero(&ctx_, sizeof ctx_); }

    Block apply(const Block& in) const {
        Block out;
        if (direction_ == Direction::Encrypt)
            aes128_encrypt(&ctx_, BLOCK_SIZE, out.data(), in.data());
        else
            aes128_decrypt(&ctx_, BLOCK_SIZE, out.data(), in.data());
        return out;
    }

private:
    aes128_ctx ctx_;
    Direction direction_;
};

// Needs offset + BLOCK_SIZE <= bytes.size(); nothing is checked here.
Block block_at(std::span<const uint8_t> bytes, size_t offset) {
    Block b{};
    std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(offset), BLOCK_SIZE, b.begin());
    return b;
}

Block xor_blocks(const Block& a, const Block& b) {
    Block out;
    for (size_t i = 0; i < BLOCK_SIZE; ++i) out[i] = a[i] ^ b[i];
    return out;
}

void append(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// Takes a cipher in the Encrypt direction even when deciphering, since both sides must compute the
// same IV. Sequence 5 gives the encryption of sixteen 0x05 bytes.
Block packet_iv(const BlockCipher& encrypt, uint8_t seq) {
    Block filled;
    filled.fill(seq);
    return encrypt.apply(filled);
}

// CBC over whole blocks, appended to out; returns the last cipher block.
Block cbc_encrypt(const BlockCipher& encrypt, std::span<const uint8_t> plain, Block chain,
                  std::vector<uint8_t>& out) {
    // The size must be a multiple of BLOCK_SIZE, or the last block_at would read past the end.
    for (size_t off = 0; off < plain.size(); off += BLOCK_SIZE) {
        chain = encrypt.apply(xor_blocks(block_at(plain, off), chain));
        append(out, chain);
    }
    return chain;
}

void cbc_decrypt(const BlockCipher& decrypt, std::span<const uint8_t> cipher, Block chain,
                 std::vector<uint8_t>& out) {
    for (size_t off = 0; off < cipher.size(); off += BLOCK_SIZE) {
        const Block c = block_at(cipher, off);
        append(out, xor_blocks(decrypt.apply(c), chain));
        // The next block is chained to the cipher block, not to the plain one just appended.
        chain = c;
    }
}

std::vector<uint8_t> encipher_body(const BlockCipher& encrypt, std::span<const uint8_t> body,
                                   const Block& iv) {
    std::vector<uint8_t> out;
    out.reserve(std::max(body.size(), BLOCK_SIZE));
    // Stealing needs a whole block before the tail, so a shorter body, even an empty one, becomes
    // one padded block and grows to 16 bytes.
    if (body.size() < BLOCK_SIZE) {
        Block padded{};
        std::copy(body.begin(), body.end(), padded.begin());
        cbc_encrypt(encrypt, padded, iv, out);
        return out;
    }
    const size_t tail = body.size() % BLOCK_SIZE;
    if (tail == 0) {
        cbc_encrypt(encrypt, body, iv, out);
        return out;
    }
    // Ciphertext stealing, CS2: ... C_(n-2), C_n, then the first `tail` bytes of C_(n-1).
    const size_t full = body.size() - tail;
    // Kept apart from out because its last block is not sent whole: the final block takes its
    // place. The body holds at least one full block here, so there is always one to cut off.
    std::vector<uint8_t> chained;
    chained.reserve(full);
    const Block last_full = cbc_encrypt(encrypt, body.first(full), iv, chained);
    Block padded_tail{};
    std::copy(body.begin() + static_cast<ptrdiff_t>(full), body.end(), padded_tail.begin());
    const Block final_block = encrypt.apply(xor_blocks(last_full, padded_tail));
    // A 40-byte body has full = 32 and tail = 8: out gets C_1, then C_3, then 8 bytes of C_2,
    // again 40 bytes.
    out.assign(chained.begin(), chained.end() - BLOCK_SIZE);
    append(out, final_block);
    out.insert(out.end(), last_full.begin(), last_full.begin() + static_cast<ptrdiff_t>(tail));
    return out;
}

// Needs at least BLOCK_SIZE bytes, else full - BLOCK_SIZE would wrap for a short body. The plain
// text is as long as the body, any zero padding included.
std::vector<uint8_t> decipher_body(const BlockCipher& decrypt, std::span<const uint8_t> body,
                                   const Block& iv) {
    std::vector<uint8_t> plain;
    plain.reserve(body.size());
    const size_t tail = body.size() % BLOCK_SIZE;
    if (tail == 0) {
        cbc_decrypt(decrypt, body, iv, plain);
        return plain;
    }
    const size_t full = body.size() - tail;
    const std::span<const uint8_t> stolen = body.subspan(full);  // first bytes of C_(n-1)
    // The last whole block received is C_n. Deciphered without chaining, it gives C_(n-1) xor the
    // zero-padded tail, so past the first `tail` bytes Z is C_(n-1) itself.
    const Block z = decrypt.apply(block_at(body, full - BLOCK_SIZE));
    Block last_full = z;  // C_(n-1): the stolen bytes, then the rest of Z
    std::copy(stolen.begin(), stolen.end(), last_full.begin());
    std::vector<uint8_t> chained(body.begin(), body.begin() + static_cast<ptrdiff_t>(full - BLOCK_SIZE));
    append(chained, last_full);
    cbc_decrypt(decrypt, chained, iv, plain);
    // The first `tail` bytes of Z are plain text xor the stolen bytes; a second xor leaves the
    // plain tail.
    for (size_t i = 0; i < tail; ++i) plain.push_back(z[i] ^ stolen[i]);
    return plain;
}

}  // namespace

// Expects the kind with the mark already stripped: 7 is found, 0x87 is not.
std::optional<size_t> clear_header_size(uint8_t kind) {
    for (const auto& h : CLEAR_HEADERS)
        if (h.kind == kind) return h.size;
    return std::nullopt;
}

std::expected<VornAesCrypto, Vorn2CryptoError> VornAesCrypto::from_key(std::span<const uint8_t> key) {
    if (key.size() != KEY_SIZE) return std::unexpected(Vorn2CryptoError::InvalidKey{});
    std::array<uint8_t, KEY_SIZE> k;
    std::copy(key.begin(), key.end(), k.begin());
    return VornAesCrypto(k);
}

vorn2::CodecResult<std::vector<uint8_t>> VornAesCrypto::encipher_packet(std::span<const uint8_t> packet) const {
    if (packet.size() < 2) return std::unexpected(Vorn2CodecError::PacketTooShort{packet.size()});
    const uint8_t kind = packet[1] & KIND_MASK;
    // Runs before the header lookup, because these kinds are in that table too and would otherwise
    // be enciphered.
    if (std::ranges::find(CLEAR_KINDS, kind) != std::end(CLEAR_KINDS))
        return std::vector<uint8_t>(packet.begin(), packet.end());
    const auto header = clear_header_size(kind);
    if (!header) return std::unexpected(Vorn2CodecError::UnknownPacketType{packet[1]});
    // Also keeps the sequence byte and the header copy within the packet. A packet of just the
    // header passes, with an empty body.
    if (packet.size() < *header)
        return std::unexpected(Vorn2CodecError::PacketLengthInvalidForType{packet[0], vorn2::PacketType{kind}});

    const BlockCipher encrypt(key_, BlockCipher::Direction::Encrypt);
    const Block iv = packet_iv(encrypt, packet[SEQ_OFFSET]);
    std::vector<uint8_t> out(packet.begin(), packet.begin() + static_cast<ptrdiff_t>(*header));
    out[1] |= ENCIPHERED_MARK;
    append(out, encipher_body(encrypt, packet.subspan(*header), iv));
    return out;
}

vorn2::CodecResult<std::vector<uint8_t>> VornAesCrypto::decipher_packet(std::span<const uint8_t> packet) const {
    // The decoder has checked these; a caller that has not gets an error, never a read past the end.
    if (packet.size() < 2) return std::unexpected(Vorn2CodecError::PacketTooShort{packet.size()});
    // Byte 0 counts the bytes after itself. Only a value too large is refused, since padding makes
    // a received packet longer than it declares.
    if (size_t{packet[0]} + 1 > packet.size())
        return std::unexpected(Vorn2CodecError::PacketLengthMismatch{packet[0], packet.size() - 1});
    const uint8_t kind = packet[1] & KIND_MASK;
    const auto header = clear_header_size(kind);
    if (!header) return std::unexpected(Vorn2CodecError::UnknownPacketType{packet[1]});

    // subspan with an offset past the end is undefined, so a packet shorter than its header gets
    // an empty body and fails the next check.
    const auto body = packet.size() > *header ? packet.subspan(*header) : std::span<const uint8_t>{};
    if (body.size() < BLOCK_SIZE) {
        LOG_DEBUG(TARGET, "Not enough ciphertext to decode {}", packet_serial::decimal_list_multiline(body));
        return std::unexpected(
            Vorn2CodecError::CryptoError{Vorn2CryptoError::InsufficientCiphertext{body.size()}});
    }
    const BlockCipher encrypt(key_, BlockCipher::Direction::Encrypt);
    const BlockCipher decrypt(key_, BlockCipher::Direction::Decrypt);
    const auto plain = decipher_body(decrypt, body, packet_iv(encrypt, packet[SEQ_OFFSET]));

    // A 14-byte packet of kind 1 has byte 0 = 13 and a 2-byte body, and travels as 12 + 16 = 28
    // bytes. Here declared is 14, so 2 plain bytes are kept and 14 padding bytes dropped.
    const size_t declared = size_t{packet[0]} + 1;
    // Without this, declared - *header would wrap below zero. The earlier check on byte 0 bounds
    // it from above by the plain size.
    if (declared < *header)
        return std::unexpected(Vorn2CodecError::PacketLengthInvalidForType{packet[0], vorn2::PacketType{kind}});
    std::vector<uint8_t> out(packet.begin(), packet.begin() + static_cast<ptrdiff_t>(*header));
    out.insert(out.end(), plain.begin(), plain.begin() + static_cast<ptrdiff_t>(declared - *header));
    return out;
}

}  // namespace vorn2proto::aes_crypto
