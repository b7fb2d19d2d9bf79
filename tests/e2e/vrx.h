// A node-script image file (VRX) as the script compiler writes one, for the
// end-to-end tests that upload a script: the image bzip2-compressed and
// enciphered with RC4 under the script-image key (OpenSSL's own RC4, from
// its legacy provider). Header-only, like the harness.
#pragma once

#include <bzlib.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "module_values.h"

namespace e2e {

// None when the image cannot be compressed or RC4 is not available.
inline std::optional<std::vector<uint8_t>> vrx_file(const std::vector<uint8_t>& image) {
    std::vector<char> packed(image.size() + image.size() / 100 + 600);
    auto len = static_cast<unsigned>(packed.size());
    std::vector<char> in(image.begin(), image.end());
    if (BZ2_bzBuffToBuffCompress(packed.data(), &len, in.data(), static_cast<unsigned>(in.size()), 9, 0, 0) !=
        BZ_OK)
        return std::nullopt;
    // Loaded once and released at exit.
    static const struct Rc4 {
        OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER* fallback = OSSL_PROVIDER_load(nullptr, "default");
        EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
        ~Rc4() {
            EVP_CIPHER_free(cipher);
            if (legacy) OSSL_PROVIDER_unload(legacy);
            if (fallback) OSSL_PROVIDER_unload(fallback);
        }
    } rc4;
    if (!rc4.cipher) return std::nullopt;
    const std::string_view key = OSTREL_SCRIPT_IMAGE_KEY;
    std::vector<uint8_t> out(len);
    int n = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, rc4.cipher, nullptr, nullptr, nullptr);
    EVP_CIPHER_CTX_set_key_length(ctx, static_cast<int>(key.size()));
    EVP_EncryptInit_ex(ctx, nullptr, nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr);
    EVP_EncryptUpdate(ctx, out.data(), &n, reinterpret_cast<const unsigned char*>(packed.data()),
                      static_cast<int>(len));
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

}  // namespace e2e
