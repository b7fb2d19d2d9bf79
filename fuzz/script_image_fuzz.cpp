// Unpacks arbitrary bytes as a node-script image file, and the bytes taken as
// the compressed stream enciphered with the image key (so that random inputs
// reach the decompressor): no file may crash the reader or unpack past the
// image limit.
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "ostrel/script_image.h"

namespace {

// RC4 from OpenSSL's legacy provider; none where that is not installed.
std::optional<std::vector<uint8_t>> encipher(const std::vector<uint8_t>& data, std::string_view key) {
    static EVP_CIPHER* const rc4 = [] {
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
        return EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    }();
    if (!rc4) return std::nullopt;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    std::vector<uint8_t> out(data.size());
    int len = 0;
    const bool ok = EVP_EncryptInit_ex(ctx, rc4, nullptr, nullptr, nullptr) == 1 &&
                    EVP_CIPHER_CTX_set_key_length(ctx, static_cast<int>(key.size())) == 1 &&
                    EVP_EncryptInit_ex(ctx, nullptr, nullptr,
                                       reinterpret_cast<const unsigned char*>(key.data()), nullptr) == 1 &&
                    EVP_EncryptUpdate(ctx, out.data(), &len, data.data(), static_cast<int>(data.size())) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return std::nullopt;
    return out;
}

void check(std::vector<uint8_t> file) {
    const auto image = ostrel::util::unpack_script_image(std::move(file), ostrel::util::script_image_key());
    if (image ? image->size() > ostrel::util::MAX_SCRIPT_IMAGE : image.error().empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    check(bytes);
    if (auto file = encipher(bytes, ostrel::util::script_image_key())) check(std::move(*file));
    return 0;
}
