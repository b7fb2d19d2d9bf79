// The simulator's packet cipher, built on OpenSSL's CBC-CTS mode, against
// the block-by-block definition (CBC with the last two blocks swapped and
// the stolen tail), over many body lengths.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include "sim/cipher.h"

namespace vornsim {
namespace {

// Sixteen characters make the 16-byte AES-128 key. The reference and the tested functions share
// it, so a mismatch can only come from how the blocks are chained.
const Key kKey{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

using Block = std::array<std::uint8_t, 16>;

// Runs one bare block through AES-128 in ECB mode. Each call has its own context, so no chaining
// carries over and reference_cipher does all of it by hand.
Block aes_block(const Block& in) {
    Block out{};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, kKey.data(), nullptr);
    // With padding off, 16 bytes in give exactly 16 bytes out and no final call is needed.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, out.data(), &n, in.data(), 16);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

Block xored(const Block& a, const std::uint8_t* b) {
    Block out;
    for (int i = 0; i < 16; ++i) {
        out[i] = a[i] ^ b[i];
    }
    return out;
}

// The cipher text of a body, step by step as the packet cipher defines it.
Bytes reference_cipher(std::uint8_t seq_byte, Bytes body) {
    // The first chaining value is not the sequence byte itself but its encipherment: sequence 5
    // gives sixteen bytes of 0x05, which are then run through AES.
    Block iv;
    iv.fill(seq_byte);
    Block prev = aes_block(iv);
    // A body shorter than one block is filled with zeros, so 5 bytes, or none, become 16 bytes of
    // cipher text. It also means that c holds at least one block when c.back() is read below.
    if (body.size() < 16) {
        body.resize(16, 0);
    }
    // A body of 37 bytes gives full = 2 and r = 5.
    std::size_t r = body.size() % 16;
    std::size_t full = body.size() / 16;
    std::vector<Block> c;
    for (std::size_t i = 0; i < full; ++i) {
        prev = aes_block(xored(prev, body.data() + 16 * i));
        c.push_back(prev);
    }
    Bytes out;
    if (r == 0) {
        for (auto& b : c) {
            out.insert(out.end(), b.begin(), b.end());
        }
        return out;
    }
    Block tail{};
    std::copy(body.end() - static_cast<std::ptrdiff_t>(r), body.end(), tail.begin());
    Block last = aes_block(xored(tail, c.back().data()));
    // The block made from the tail goes before the last full one, which is cut to r bytes. For 37
    // bytes the output is c[0], last, then 5 bytes of c[1]: 16 + 16 + 5 = 37, so the length does
    // not grow.
    for (std::size_t i = 0; i + 1 < c.size(); ++i) {
        out.insert(out.end(), c[i].begin(), c[i].end());
    }
    out.insert(out.end(), last.begin(), last.end());
    out.insert(out.end(), c.back().begin(), c.back().begin() + static_cast<std::ptrdiff_t>(r));
    return out;
}

Bytes rpc_multicast_with_body(std::size_t body_length, std::uint8_t seq) {
    Bytes p(12 + body_length);
    // The length byte does not count itself. The longest packet built here has 112 bytes, so 111
    // still fits.
    p[0] = static_cast<std::uint8_t>(p.size() - 1);
    p[1] = static_cast<std::uint8_t>(Kind::RpcMulticast);
    p[8] = seq;
    for (std::size_t i = 12; i < p.size(); ++i) {
        p[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return p;
}

TEST(SimCipher, AgreesWithTheBlockDefinitionOnEveryLength) {
    // These lengths take in the padded short bodies, the exact multiples of 16 and every
    // remainder. The length also serves as the sequence byte, so the first chaining value changes
    // each round.
    for (std::size_t length = 0; length <= 100; ++length) {
        auto clear = rpc_multicast_with_body(length, static_cast<std::uint8_t>(length));
        auto sealed = encipher_packet(kKey, clear);
        ASSERT_TRUE(sealed.has_value()) << sealed.error();
        Bytes expected_body = reference_cipher(clear[8], Bytes(clear.begin() + 12, clear.end()));
        EXPECT_EQ(Bytes(sealed->begin() + 12, sealed->end()), expected_body) << "body length " << length;
        EXPECT_EQ((*sealed)[0], clear[0]) << "the length byte keeps the clear length";
        EXPECT_EQ((*sealed)[1], clear[1] | kEncipheredBit);
        auto opened = decipher_packet(kKey, *sealed);
        ASSERT_TRUE(opened.has_value()) << opened.error();
        // The opened packet must have its clear length again, so the zeros added to a short body
        // are gone, while the enciphered bit stays set.
        Bytes expected_open = clear;
        expected_open[1] |= kEncipheredBit;
        EXPECT_EQ(*opened, expected_open) << "body length " << length;
    }
}

TEST(SimCipher, AcksStayClearAndShortBodiesAreRefused) {
    Bytes ack{0x08, static_cast<std::uint8_t>(Kind::Ack), 0, 0, 0x10, 0x0A, 0x1B, 0x2C, 5};
    EXPECT_EQ(encipher_packet(kKey, ack), ack);
    // A one-byte body marked as enciphered cannot be genuine, since enciphering gives at least 16
    // bytes.
    Bytes short_body = rpc_multicast_with_body(1, 0);
    short_body[1] |= kEncipheredBit;
    EXPECT_FALSE(decipher_packet(kKey, short_body).has_value());
}

TEST(SimCipher, TheSequenceByteChangesTheCipherText) {
    auto a = encipher_packet(kKey, rpc_multicast_with_body(20, 1));
    auto b = encipher_packet(kKey, rpc_multicast_with_body(20, 2));
    ASSERT_TRUE(a && b);
    // The body bytes depend only on their position, so both packets carry the same clear body. The
    // comparison starts at 12 because the headers differ in the sequence byte anyway.
    EXPECT_NE(Bytes(a->begin() + 12, a->end()), Bytes(b->begin() + 12, b->end()));
}

}  // namespace
}  // namespace vornsim
