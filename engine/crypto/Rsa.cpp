/*
 * Loads an RSA public key and uses it to open signatures. Load picks the PEM or the Base64 route,
 * both ending in Decode, and hands the key to the object that will free it. Recover only returns
 * what lies under the padding; comparing that with the expected bytes is left to the caller.
 */
#include "engine/crypto/Rsa.h"

#include <openssl/core_names.h>
#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <string>

#include "engine/core/Text.h"
#include "engine/crypto/Hash.h"

namespace engine::crypto {
namespace {

struct DecoderFree {
    void operator()(OSSL_DECODER_CTX* ctx) const { OSSL_DECODER_CTX_free(ctx); }
};
struct KeyContextFree {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};

EVP_PKEY* Decode(const char* format, std::span<const std::uint8_t> data) {
    // Declared before the context, which keeps its address and writes the decoded key there. On
    // success the caller owns the key.
    EVP_PKEY* key = nullptr;
    std::unique_ptr<OSSL_DECODER_CTX, DecoderFree> ctx(OSSL_DECODER_CTX_new_for_pkey(
        &key, format, nullptr, "RSA", OSSL_KEYMGMT_SELECT_PUBLIC_KEY, nullptr, nullptr));
    if (!ctx)
        return nullptr;
    const unsigned char* cursor = data.data();
    std::size_t left = data.size();
    if (OSSL_DECODER_from_data(ctx.get(), &cursor, &left) != 1) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    return key;
}

}  // namespace

void RsaPublicKey::KeyFree::operator()(EVP_PKEY* key) const {
    EVP_PKEY_free(key);
}

std::optional<RsaPublicKey> RsaPublicKey::Load(std::string_view text) {
    EVP_PKEY* key = nullptr;
    if (text.find("-----BEGIN") != std::string_view::npos) {
        key = Decode("PEM", AsBytes(text));
    } else {
        std::string compact;
        for (char c : text) {
            // Base64Decode refuses blanks, so they are dropped first.
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
                compact.push_back(c);
        }
        std::vector<std::uint8_t> der;
        if (!compact.empty() && Base64Decode(compact, der))
            key = Decode("DER", der);
    }
    if (key == nullptr || EVP_PKEY_is_a(key, "RSA") != 1) {
        // Freeing null does nothing, so this serves both a failed decode and a key of another
        // type.
        EVP_PKEY_free(key);
        ERR_clear_error();
        return std::nullopt;
    }
    return RsaPublicKey(key);
}

bool RsaPublicKey::Recover(std::span<const std::uint8_t> signature, std::vector<std::uint8_t>& out) const {
    out.clear();
    auto fail = [&out] {
        out.clear();
        ERR_clear_error();
        return false;
    };
    if (signature.empty())
        return fail();
    std::unique_ptr<EVP_PKEY_CTX, KeyContextFree> ctx(
        EVP_PKEY_CTX_new_from_pkey(nullptr, key_.get(), nullptr));
    if (!ctx || EVP_PKEY_verify_recover_init(ctx.get()) != 1)
        return fail();
    if (EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
        return fail();
    std::size_t length = 0;
    // With no output buffer, this call only reports the largest size the result can have.
    if (EVP_PKEY_verify_recover(ctx.get(), nullptr, &length, signature.data(), signature.size()) != 1) {
        return fail();
    }
    out.resize(length);
    if (EVP_PKEY_verify_recover(ctx.get(), out.data(), &length, signature.data(), signature.size()) != 1) {
        return fail();
    }
    // The second call sets the true length: a 2048-bit key may first ask for 256 bytes and then
    // yield 32.
    out.resize(length);
    return true;
}

int RsaPublicKey::Bits() const {
    return EVP_PKEY_get_bits(key_.get());
}

}  // namespace engine::crypto
