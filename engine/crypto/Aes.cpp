/*
 * Encrypts and decrypts whole buffers through OpenSSL's EVP interface. Encrypt and Decrypt both go
 * through Run, which sets up a fresh context from the stored key and IV, so no chaining state
 * passes from one call to the next.
 */
#include "engine/crypto/Aes.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>

#include <climits>
#include <cstring>
#include <memory>

namespace engine::crypto {
namespace {

struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

AesCbcCipher::AesCbcCipher(std::span<const std::uint8_t, kKeySize> key,
                           std::span<const std::uint8_t, kIvSize> iv, AesPadding padding)
    : cipher_(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr)), padding_(padding) {
    std::memcpy(key_, key.data(), kKeySize);
    std::memcpy(iv_, iv.data(), kIvSize);
}

AesCbcCipher::~AesCbcCipher() {
    OPENSSL_cleanse(key_, sizeof key_);
    OPENSSL_cleanse(iv_, sizeof iv_);
    EVP_CIPHER_free(cipher_);
}

std::vector<std::uint8_t> AesCbcCipher::Encrypt(std::span<const std::uint8_t> plain) const {
    std::vector<std::uint8_t> out;
    Run(true, plain, out);
    return out;
}

bool AesCbcCipher::Decrypt(std::span<const std::uint8_t> cipher, std::vector<std::uint8_t>& plain) const {
    return Run(false, cipher, plain);
}

bool AesCbcCipher::Run(bool encrypt, std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) const {
    out.clear();
    // Wipes before clearing, since clear() leaves the bytes in memory and they may be partly
    // decrypted plaintext.
    auto fail = [&out] {
        if (!out.empty())
            OPENSSL_cleanse(out.data(), out.size());
        out.clear();
        ERR_clear_error();
        return false;
    };
    // OpenSSL takes lengths as int, and the output buffer is one block larger than the input.
    if (cipher_ == nullptr || in.size() > static_cast<std::size_t>(INT_MAX) - kBlockSize)
        return fail();
    if ((padding_ == AesPadding::None || !encrypt) && in.size() % kBlockSize != 0)
        return fail();
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex2(ctx.get(), cipher_, key_, iv_, encrypt ? 1 : 0, nullptr) != 1)
        return fail();
    if (EVP_CIPHER_CTX_set_padding(ctx.get(), padding_ == AesPadding::Pkcs7 ? 1 : 0) != 1)
        return fail();
    // PKCS #7 adds 1 to 16 bytes, so 16 bytes of plaintext become 32 and 5 become 16.
    out.resize(in.size() + kBlockSize);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1) {
        return fail();
    }
    int last = 0;
    // When decrypting with padding on, this is where wrong padding shows up as a failure.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1)
        return fail();
    out.resize(static_cast<std::size_t>(written + last));
    return true;
}

}  // namespace engine::crypto
