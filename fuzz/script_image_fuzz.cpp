// Unpacks arbitrary bytes as a node-script image file, and the bytes taken as
// the compressed stream enciphered with the image key (so that random inputs
// reach the decompressor): no file may crash the reader or unpack past the
// image limit.
//
// Each input runs in well under a millisecond: one unpacker keeps the
// decompressor's block buffer from input to input, the keystream is made
// once, and images stop at the 128 KiB that a module's flash can hold
// (0x20000 bytes) instead of inflating to the reader's 16 MiB. The limit
// check is the same code at either bound.
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "ostrel/script_image.h"

namespace {

constexpr size_t MAX_IMAGE = 128 * 1024;

// The RC4 keystream of the image key from OpenSSL's legacy provider (RC4
// enciphers by XOR, so the keystream serves every input); none where that
// is not installed. Made again, longer, when an input outgrows it.
const std::vector<uint8_t>* keystream(size_t length) {
    static EVP_CIPHER* const rc4 = [] {
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
        return EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    }();
    static std::vector<uint8_t> stream;
    if (!rc4) return nullptr;
    if (stream.size() >= length) return &stream;
    const std::string_view key = ostrel::util::script_image_key();
    const std::vector<uint8_t> zeros(std::max<size_t>(length, 64 * 1024));
    std::vector<uint8_t> out(zeros.size());
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    const bool ok = EVP_EncryptInit_ex(ctx, rc4, nullptr, nullptr, nullptr) == 1 &&
                    EVP_CIPHER_CTX_set_key_length(ctx, static_cast<int>(key.size())) == 1 &&
                    EVP_EncryptInit_ex(ctx, nullptr, nullptr,
                                       reinterpret_cast<const unsigned char*>(key.data()), nullptr) == 1 &&
                    EVP_EncryptUpdate(ctx, out.data(), &len, zeros.data(), static_cast<int>(zeros.size())) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return nullptr;
    stream = std::move(out);
    return &stream;
}

void check(std::vector<uint8_t> file) {
    static ostrel::util::ScriptUnpacker unpacker;
    const auto image = unpacker.unpack(std::move(file), ostrel::util::script_image_key(), MAX_IMAGE);
    if (image ? image->size() > MAX_IMAGE : image.error().empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    check(bytes);
    if (const auto* stream = keystream(size)) {
        for (size_t i = 0; i < size; ++i) bytes[i] ^= (*stream)[i];
        check(std::move(bytes));
    }
    return 0;
}
