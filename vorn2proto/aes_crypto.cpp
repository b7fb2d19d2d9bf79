#include "vorn2proto/aes_crypto.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

#include "vorn2proto/log.h"
#include "vorn2proto/packet_serial.h"
#include "vorn2proto/try.h"

namespace vorn2proto::aes_crypto {
namespace {

using vorn2::Vorn2CodecError;

constexpr const char* TARGET = "vorn2proto::aes_crypto";
constexpr uint8_t ENCIPHERED_MARK = 0x80;
constexpr uint8_t KIND_MASK = 0x7F;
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

// One direction of single-block AES-128 under one key.
class BlockCipher {
public:
    static std::optional<BlockCipher> make(const std::array<uint8_t, KEY_SIZE>& key, bool encrypt) {
        BlockCipher cipher;
        if (!cipher.ctx_ ||
            EVP_CipherInit_ex(cipher.ctx_.get(), EVP_aes_128_ecb(), nullptr, key.data(), nullptr, encrypt) != 1 ||
            EVP_CIPHER_CTX_set_padding(cipher.ctx_.get(), 0) != 1)
            return std::nullopt;
        return cipher;
    }

    Block apply(const Block& in) {
        Block out{};
        int len = 0;
        // Cannot fail for a whole block on an initialised context without padding.
        EVP_CipherUpdate(ctx_.get(), out.data(), &len, in.data(), static_cast<int>(in.size()));
        return out;
    }

private:
    BlockCipher() : ctx_(EVP_CIPHER_CTX_new()) {}
    struct Free {
        void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
    };
    std::unique_ptr<EVP_CIPHER_CTX, Free> ctx_;
};

// A cipher context that cannot be set up (it never happens with a 16-byte
// key short of running out of memory) is reported as a key the cipher refused.
vorn2::CodecResult<BlockCipher> make_cipher(const std::array<uint8_t, KEY_SIZE>& key, bool encrypt) {
    auto cipher = BlockCipher::make(key, encrypt);
    if (!cipher) return std::unexpected(vorn2::Vorn2CodecError::CryptoError{Vorn2CryptoError::InvalidKey{}});
    return std::move(*cipher);
}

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

Block packet_iv(BlockCipher& encrypt, uint8_t seq) {
    Block filled;
    filled.fill(seq);
    return encrypt.apply(filled);
}

// CBC over whole blocks, appended to out; returns the last cipher block.
Block cbc_encrypt(BlockCipher& encrypt, std::span<const uint8_t> plain, Block chain, std::vector<uint8_t>& out) {
    for (size_t off = 0; off < plain.size(); off += BLOCK_SIZE) {
        chain = encrypt.apply(xor_blocks(block_at(plain, off), chain));
        append(out, chain);
    }
    return chain;
}

void cbc_decrypt(BlockCipher& decrypt, std::span<const uint8_t> cipher, Block chain, std::vector<uint8_t>& out) {
    for (size_t off = 0; off < cipher.size(); off += BLOCK_SIZE) {
        const Block c = block_at(cipher, off);
        append(out, xor_blocks(decrypt.apply(c), chain));
        chain = c;
    }
}

std::vector<uint8_t> encipher_body(BlockCipher& encrypt, std::span<const uint8_t> body, const Block& iv) {
    std::vector<uint8_t> out;
    out.reserve(std::max(body.size(), BLOCK_SIZE));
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
    std::vector<uint8_t> chained;
    chained.reserve(full);
    const Block last_full = cbc_encrypt(encrypt, body.first(full), iv, chained);
    Block padded_tail{};
    std::copy(body.begin() + static_cast<ptrdiff_t>(full), body.end(), padded_tail.begin());
    const Block final_block = encrypt.apply(xor_blocks(last_full, padded_tail));
    out.assign(chained.begin(), chained.end() - BLOCK_SIZE);
    append(out, final_block);
    out.insert(out.end(), last_full.begin(), last_full.begin() + static_cast<ptrdiff_t>(tail));
    return out;
}

std::vector<uint8_t> decipher_body(BlockCipher& decrypt, std::span<const uint8_t> body, const Block& iv) {
    std::vector<uint8_t> plain;
    plain.reserve(body.size());
    const size_t tail = body.size() % BLOCK_SIZE;
    if (tail == 0) {
        cbc_decrypt(decrypt, body, iv, plain);
        return plain;
    }
    const size_t full = body.size() - tail;
    const std::span<const uint8_t> stolen = body.subspan(full);  // first bytes of C_(n-1)
    const Block z = decrypt.apply(block_at(body, full - BLOCK_SIZE));
    Block last_full = z;  // C_(n-1): the stolen bytes, then the rest of Z
    std::copy(stolen.begin(), stolen.end(), last_full.begin());
    std::vector<uint8_t> chained(body.begin(), body.begin() + static_cast<ptrdiff_t>(full - BLOCK_SIZE));
    append(chained, last_full);
    cbc_decrypt(decrypt, chained, iv, plain);
    for (size_t i = 0; i < tail; ++i) plain.push_back(z[i] ^ stolen[i]);
    return plain;
}

}  // namespace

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
    if (std::ranges::find(CLEAR_KINDS, kind) != std::end(CLEAR_KINDS))
        return std::vector<uint8_t>(packet.begin(), packet.end());
    const auto header = clear_header_size(kind);
    if (!header) return std::unexpected(Vorn2CodecError::UnknownPacketType{packet[1]});
    if (packet.size() < *header)
        return std::unexpected(Vorn2CodecError::PacketLengthInvalidForType{packet[0], vorn2::PacketType{kind}});

    auto encrypt = TRY(make_cipher(key_, true));
    const Block iv = packet_iv(encrypt, packet[SEQ_OFFSET]);
    std::vector<uint8_t> out(packet.begin(), packet.begin() + static_cast<ptrdiff_t>(*header));
    out[1] |= ENCIPHERED_MARK;
    append(out, encipher_body(encrypt, packet.subspan(*header), iv));
    return out;
}

vorn2::CodecResult<std::vector<uint8_t>> VornAesCrypto::decipher_packet(std::span<const uint8_t> packet) const {
    // The decoder has checked these; a caller that has not gets an error, never a read past the end.
    if (packet.size() < 2) return std::unexpected(Vorn2CodecError::PacketTooShort{packet.size()});
    if (size_t{packet[0]} + 1 > packet.size())
        return std::unexpected(Vorn2CodecError::PacketLengthMismatch{packet[0], packet.size() - 1});
    const uint8_t kind = packet[1] & KIND_MASK;
    const auto header = clear_header_size(kind);
    if (!header) return std::unexpected(Vorn2CodecError::UnknownPacketType{packet[1]});

    const auto body = packet.size() > *header ? packet.subspan(*header) : std::span<const uint8_t>{};
    if (body.size() < BLOCK_SIZE) {
        LOG_DEBUG(TARGET, "Not enough ciphertext to decode {}", packet_serial::decimal_list_multiline(body));
        return std::unexpected(
            Vorn2CodecError::CryptoError{Vorn2CryptoError::InsufficientCiphertext{body.size()}});
    }
    auto encrypt = TRY(make_cipher(key_, true));
    auto decrypt = TRY(make_cipher(key_, false));
    const auto plain = decipher_body(decrypt, body, packet_iv(encrypt, packet[SEQ_OFFSET]));

    const size_t declared = size_t{packet[0]} + 1;
    if (declared < *header)
        return std::unexpected(Vorn2CodecError::PacketLengthInvalidForType{packet[0], vorn2::PacketType{kind}});
    std::vector<uint8_t> out(packet.begin(), packet.begin() + static_cast<ptrdiff_t>(*header));
    out.insert(out.end(), plain.begin(), plain.begin() + static_cast<ptrdiff_t>(declared - *header));
    return out;
}

}  // namespace vorn2proto::aes_crypto
