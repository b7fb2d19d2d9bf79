/*
 * Turns clear packets into enciphered ones and back through OpenSSL's EVP interface. Both
 * directions take the header size from byte 1, leave the header unenciphered, derive the IV from
 * byte 8 and run the rest through one cipher pass. The body's length alone picks the mode, so the
 * two sides agree without signalling it. Nothing is shared between calls, and failures come back
 * as error strings.
 */
#include "sim/cipher.h"

#include <memory>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

namespace vornsim {

namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
using CipherAlg = std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)>;

// One pass of an OpenSSL cipher over the whole input, without padding.
std::expected<Bytes, std::string> run_cipher(const char* name, bool encrypt, const Key& key, const std::uint8_t* iv,
                                             std::span<const std::uint8_t> input) {
    CipherAlg alg(EVP_CIPHER_fetch(nullptr, name, nullptr), EVP_CIPHER_free);
    CipherCtx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!alg || !ctx) {
        return std::unexpected(std::string("OpenSSL has no ") + name);
    }
    // The parameter holds a pointer to this array, so it must outlive the init call; size 0 makes
    // OpenSSL measure the string itself.
    char cs2[] = OSSL_CIPHER_CTS_MODE_CS2;
    OSSL_PARAM cts[] = {OSSL_PARAM_construct_utf8_string(OSSL_CIPHER_PARAM_CTS_MODE, cs2, 0), OSSL_PARAM_construct_end()};
    bool is_cts = std::string_view(name).ends_with("CTS");
    if (EVP_CipherInit_ex2(ctx.get(), alg.get(), key.data(), iv, encrypt ? 1 : 0, is_cts ? cts : nullptr) != 1) {
        return std::unexpected(std::string("cannot start ") + name);
    }
    // Without this, plain CBC would append a whole padding block on enciphering and expect one on
    // deciphering.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    Bytes out(input.size() + 32);
    int n = 0;
    int tail = 0;
    // The input goes in as a single update because OpenSSL's CTS modes accept only one per
    // message.
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n, input.data(), static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1) {
        return std::unexpected(std::string(name) + " failed");
    }
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

// Enciphers a block of sixteen copies of the sequence byte, so 0x05 gives the encryption of 16
// times 0x05. The same key and byte yield the same IV, which lets the receiver recompute it.
std::expected<std::array<std::uint8_t, 16>, std::string> packet_iv(const Key& key, std::uint8_t seq_byte) {
    std::array<std::uint8_t, 16> block;
    block.fill(seq_byte);
    auto iv = run_cipher("AES-128-ECB", true, key, nullptr, block);
    if (!iv) {
        return std::unexpected(iv.error());
    }
    std::copy(iv->begin(), iv->begin() + 16, block.begin());
    return block;
}

// 32 bytes go through CBC, 20 through stealing; either way the output is as long as the input.
// Stealing needs at least one block, which both callers ensure beforehand.
const char* mode_for(std::size_t length) { return length % 16 == 0 ? "AES-128-CBC" : "AES-128-CBC-CTS"; }

}  // namespace

std::expected<Bytes, std::string> encipher_packet(const Key& key, std::span<const std::uint8_t> clear) {
    if (clear.size() < 2) {
        return std::unexpected("packet too short to encipher");
    }
    auto header = clear_header_size(clear[1]);
    if (!header || clear.size() < *header) {
        return std::unexpected("packet kind or length unfit for enciphering");
    }
    // The mask drops the top bit, leaving the kind alone.
    auto kind = static_cast<Kind>(clear[1] & 0x7F);
    if (kind == Kind::Ack || kind == Kind::Nak) {
        return Bytes(clear.begin(), clear.end());
    }
    auto iv = packet_iv(key, clear[8]);
    if (!iv) {
        return std::unexpected(iv.error());
    }
    Bytes body(clear.begin() + static_cast<std::ptrdiff_t>(*header), clear.end());
    // A 5-byte body grows to 16 and then counts as a whole block, so it takes CBC. Byte 0 is left
    // as it was, which is how the padding can be cut off later.
    if (body.size() < 16) {
        body.resize(16, 0);
    }
    auto sealed = run_cipher(mode_for(body.size()), true, key, iv->data(), body);
    if (!sealed) {
        return std::unexpected(sealed.error());
    }
    Bytes out(clear.begin(), clear.begin() + static_cast<std::ptrdiff_t>(*header));
    out[1] |= kEncipheredBit;
    out.insert(out.end(), sealed->begin(), sealed->end());
    return out;
}

std::expected<Bytes, std::string> decipher_packet(const Key& key, std::span<const std::uint8_t> packet) {
    if (packet.size() < 2) {
        return std::unexpected("packet too short to decipher");
    }
    auto header = clear_header_size(packet[1]);
    if (!header) {
        return std::unexpected("unknown packet kind");
    }
    if (packet.size() < *header + 16) {
        return std::unexpected("less than one block of cipher text");
    }
    // Byte 0 holds the packet's length less one, without padding. With a 5-byte body, keep is the
    // header plus 5, while the packet carries the header plus 16.
    std::size_t keep = packet[0] + 1u;
    if (keep < *header || keep > packet.size()) {
        return std::unexpected("length byte does not fit the packet");
    }
    auto iv = packet_iv(key, packet[8]);
    if (!iv) {
        return std::unexpected(iv.error());
    }
    auto body = packet.subspan(*header);
    auto plain = run_cipher(mode_for(body.size()), false, key, iv->data(), body);
    if (!plain) {
        return std::unexpected(plain.error());
    }
    Bytes out(packet.begin(), packet.begin() + static_cast<std::ptrdiff_t>(*header));
    // Copies only the bytes that byte 0 accounts for, dropping the zero padding of a short body.
    out.insert(out.end(), plain->begin(), plain->begin() + static_cast<std::ptrdiff_t>(keep - *header));
    return out;
}

}  // namespace vornsim
