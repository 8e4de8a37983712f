#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <openssl/types.h>

namespace engine::crypto {

// An RSA public key, used to open signatures made with the matching private key.
class RsaPublicKey {
public:
    // Reads a PEM text ("PUBLIC KEY" or "RSA PUBLIC KEY") or the bare Base64 text of a DER
    // SubjectPublicKeyInfo (blanks and line breaks allowed). Nothing for anything else.
    static std::optional<RsaPublicKey> Load(std::string_view text);

    // The public-key operation with PKCS #1 v1.5 (block type 1) padding removed: yields the bytes the
    // private key signed. False on any failure (wrong length, bad padding); out is then empty.
    bool Recover(std::span<const std::uint8_t> signature, std::vector<std::uint8_t>& out) const;

    // Size of the modulus in bits.
    int Bits() const;

private:
    struct KeyFree {
        void operator()(EVP_PKEY* key) const;
    };
    explicit RsaPublicKey(EVP_PKEY* key) : key_(key) {}

    std::unique_ptr<EVP_PKEY, KeyFree> key_;
};

}  // namespace engine::crypto
