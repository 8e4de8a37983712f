/*
 * Derives slow hashes from secrets, compares texts in constant time and supplies random bytes, all
 * through OpenSSL.
 */
#include "engine/crypto/SecretHash.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/crypto/Hash.h"

namespace engine::crypto {

std::string Pbkdf2Sha256Hex(std::string_view secret, std::span<const std::uint8_t> salt, int iterations,
                            std::size_t keyBytes) {
    // OpenSSL takes these lengths as int, so larger ones are refused before the casts. A keyBytes
    // above 1024 also gives an empty result.
    if (iterations < 1 || keyBytes == 0 || keyBytes > 1024 || secret.size() > INT_MAX ||
        salt.size() > INT_MAX)
        return {};
    std::vector<std::uint8_t> key(keyBytes);
    if (PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(keyBytes),
                          key.data()) != 1) {
        ERR_clear_error();
        return {};
    }
    std::string hex = HexEncode(key);
    // Wipes the binary key; the hex copy, 64 characters for 32 bytes, passes to the caller.
    OPENSSL_cleanse(key.data(), key.size());
    return hex;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // Texts of different length are told apart at once, so the length itself is not hidden.
    if (a.size() != b.size())
        return false;
    return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool RandomBytes(std::span<std::uint8_t> out) {
    if (out.empty())
        return true;
    if (out.size() <= INT_MAX && RAND_bytes(out.data(), static_cast<int>(out.size())) == 1)
        return true;
    ERR_clear_error();
    // Leaves no partly filled buffer behind; callers must check the result before using the bytes.
    std::fill(out.begin(), out.end(), std::uint8_t{0});
    return false;
}

}  // namespace engine::crypto
