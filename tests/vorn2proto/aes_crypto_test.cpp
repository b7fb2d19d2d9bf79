/*
 * Checks the packet cipher against OpenSSL: packets of counting bytes are enciphered, and their
 * bodies must match a separately computed CBC-CS2 ciphertext. Both sides share KEY, and byte 8 of
 * the packet picks the IV, so the oracle needs only the padded body and that byte. The same
 * packets are then deciphered and compared with the clear ones. Further tests cover kinds that
 * pass unchanged, which error a malformed packet gives, key lengths and what the debug text may
 * show.
 */
#include "vorn2proto/aes_crypto.h"

#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <memory>
#include <numeric>

namespace vorn2proto::aes_crypto {
namespace {

using Bytes = std::vector<uint8_t>;

const Bytes KEY = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6, 0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

VornAesCrypto test_key() { return *VornAesCrypto::from_key(KEY); }

// A clear packet of the given kind whose body is `body_len` counting bytes.
Bytes clear_packet(uint8_t kind, size_t body_len, uint8_t seq = 0x42) {
    const size_t header = *clear_header_size(kind);
    Bytes p(header + body_len);
    std::iota(p.begin(), p.end(), uint8_t{3});
    // Byte 0 counts the bytes after itself: kind 8 with a 20-byte body is 12 + 20 = 32 bytes, so
    // it holds 31. Set after the fill, as are bytes 1 and 8, or the counting pattern would
    // overwrite them.
    p[0] = static_cast<uint8_t>(p.size() - 1);
    p[1] = kind;
    p[8] = seq;
    return p;
}

// OpenSSL's own CBC with ciphertext stealing (CS2) under the packet IV: the
// independent oracle for the hand-built mode.
Bytes openssl_cs2(const Bytes& body, uint8_t seq) {
    // The IV is the sequence byte repeated 16 times and enciphered as a single ECB block under the
    // packet key.
    Bytes iv(16), fill(16, seq);
    int len = 0;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ecb(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    EVP_EncryptInit_ex(ecb.get(), EVP_aes_128_ecb(), nullptr, KEY.data(), nullptr);
    EVP_CIPHER_CTX_set_padding(ecb.get(), 0);
    EVP_EncryptUpdate(ecb.get(), iv.data(), &len, fill.data(), 16);

    std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cts(EVP_CIPHER_fetch(nullptr, "AES-128-CBC-CTS", nullptr),
                                                                 EVP_CIPHER_free);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    char mode[] = "CS2";
    // CS2 swaps the last two blocks only when the length is no multiple of 16: 20 bytes give the
    // full last block, then 4 bytes of the one before, while 32 bytes are plain CBC. OpenSSL
    // defaults to CS1, which orders them differently.
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_CIPHER_PARAM_CTS_MODE, mode, 0),
                                 OSSL_PARAM_construct_end()};
    EXPECT_EQ(EVP_EncryptInit_ex2(ctx.get(), cts.get(), KEY.data(), iv.data(), params), 1);
    Bytes out(body.size() + 16);
    // OpenSSL's CTS takes the whole message in one update and needs at least 16 bytes, so callers
    // pad short bodies first.
    EXPECT_EQ(EVP_EncryptUpdate(ctx.get(), out.data(), &len, body.data(), static_cast<int>(body.size())), 1);
    out.resize(static_cast<size_t>(len));
    return out;
}

TEST(AesCrypto, EnciphersLikeOpenSslAndRoundTrips) {
    const auto key = test_key();
    for (uint8_t kind : {8, 4}) {
        const size_t header = *clear_header_size(kind);
        // Covers bodies under one block, whole multiples of 16 and the partial lengths between,
        // where stealing happens.
        for (size_t len = 0; len <= 80; ++len) {
            const Bytes clear = clear_packet(kind, len);
            const auto sent = key.encipher_packet(clear);
            ASSERT_TRUE(sent) << len;
            // Short bodies grow to one block; byte 0 keeps the clear length.
            ASSERT_EQ(sent->size(), header + std::max<size_t>(len, 16)) << len;
            EXPECT_EQ((*sent)[0], clear[0]);
            EXPECT_EQ((*sent)[1], kind | 0x80);
            EXPECT_TRUE(std::equal(clear.begin() + 2, clear.begin() + header, sent->begin() + 2));

            Bytes body(clear.begin() + header, clear.end());
            body.resize(std::max<size_t>(len, 16));  // zero padding of short bodies
            EXPECT_EQ(Bytes(sent->begin() + header, sent->end()), openssl_cs2(body, clear[8])) << len;

            // Byte 0 lets the padding be dropped again: a 5-byte body of kind 8 is sent as 28
            // bytes and comes back as 17.
            Bytes expected_back = clear;
            expected_back[1] |= 0x80;  // the mark stays on the deciphered packet
            const auto back = key.decipher_packet(*sent);
            ASSERT_TRUE(back) << len;
            EXPECT_EQ(*back, expected_back) << len;
        }
    }
}

TEST(AesCrypto, AckAndNakStayClear) {
    for (uint8_t kind : {3, 5}) {
        const Bytes clear = clear_packet(kind, 0);
        EXPECT_EQ(test_key().encipher_packet(clear), clear);
    }
}

TEST(AesCrypto, SequenceByteChangesTheIv) {
    const auto a = test_key().encipher_packet(clear_packet(8, 20, 1));
    const auto b = test_key().encipher_packet(clear_packet(8, 20, 2));
    // Compared from byte 12, past the header, because the headers already differ in byte 8.
    EXPECT_NE(Bytes(a->begin() + 12, a->end()), Bytes(b->begin() + 12, b->end()));
}

TEST(AesCrypto, DecipherErrors) {
    using vorn2::PacketType;
    using E = vorn2::Vorn2CodecError;
    const auto key = test_key();
    // Sets the enciphered mark without enciphering, to build packets that encipher_packet would
    // not produce.
    const auto marked = [](Bytes p) {
        p[1] |= 0x80;
        return p;
    };
    Bytes short_claim = *key.encipher_packet(clear_packet(8, 16));
    // Claims 10 + 1 = 11 bytes, one less than the 12-byte header of kind 8, though the packet
    // itself is whole.
    short_claim[0] = 10;
    Bytes long_ack = clear_packet(5, 16);
    long_ack[0] = 8;
    struct Case {
        const char* what;
        Bytes packet;
        E error;
    };
    // The last packet is also shorter than its header, yet the length mismatch must be reported:
    // byte 0 says 20 where 2 bytes follow. The kind 10 packet has a correct length byte, so only
    // its kind can fail, and the error keeps the marked value 0x8A.
    const Case cases[] = {
        {"kind 8 with a body of 1 byte", marked(clear_packet(8, 1)),
         E::CryptoError{Vorn2CryptoError::InsufficientCiphertext{1}}},
        {"an Ack with nothing after its header", marked(clear_packet(5, 0)),
         E::CryptoError{Vorn2CryptoError::InsufficientCiphertext{0}}},
        {"length byte under the header", short_claim, E::PacketLengthInvalidForType{10, PacketType::RpcMulticast}},
        {"no kind 10", Bytes{2, 0x8A, 0}, E::UnknownPacketType{0x8A}},
        {"length byte past the end", Bytes{20, 0x88, 0}, E::PacketLengthMismatch{20, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(key.decipher_packet(c.packet), std::unexpected(c.error)) << c.what;

    // An Ack with 16 bytes after its header deciphers to the 9 bytes byte 0 declares.
    const auto deciphered = key.decipher_packet(marked(long_ack));
    ASSERT_TRUE(deciphered);
    EXPECT_EQ(deciphered->size(), 9u);
}

TEST(AesCrypto, KeyChecks) {
    EXPECT_EQ(VornAesCrypto::from_key(Bytes(15)).error(), Vorn2CryptoError::InvalidKey{});
    EXPECT_EQ(VornAesCrypto::from_key(Bytes(17)).error(), Vorn2CryptoError::InvalidKey{});
    // 'k' is 107 or 0x6b, so the three searches would find the key as text, decimals or hex.
    const auto printable = VornAesCrypto::from_key(Bytes(16, 'k'))->debug();
    for (const char* shown : {"kkkk", "107, 107", "6b6b"})
        EXPECT_EQ(printable.find(shown), std::string::npos) << printable;
}

TEST(AesCrypto, RefusesWhatTheEncoderNeverMakes) {
    const auto key = test_key();
    EXPECT_FALSE(key.encipher_packet(Bytes{}));
    // Byte 0 is right for 6 bytes here and in the next packet, so neither is refused for a wrong
    // length byte.
    EXPECT_FALSE(key.encipher_packet(Bytes{5, 10, 0, 0, 0, 0}));  // no kind 10
    EXPECT_FALSE(key.encipher_packet(Bytes{5, 8, 0, 0, 0, 0}));   // shorter than its header
}

}  // namespace
}  // namespace vorn2proto::aes_crypto
