#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <openssl/types.h>

namespace engine::crypto {

enum class AesPadding { Pkcs7, None };

// AES-256 in CBC mode with one fixed key and IV. The key material lives only in this object and is
// wiped when it goes; it cannot be copied. Safe to use from one thread at a time, in any phase.
class AesCbcCipher {
public:
    static constexpr std::size_t kKeySize = 32;
    static constexpr std::size_t kIvSize = 16;
    static constexpr std::size_t kBlockSize = 16;

    AesCbcCipher(std::span<const std::uint8_t, kKeySize> key, std::span<const std::uint8_t, kIvSize> iv,
                 AesPadding padding = AesPadding::Pkcs7);
    ~AesCbcCipher();
    AesCbcCipher(const AesCbcCipher&) = delete;
    AesCbcCipher& operator=(const AesCbcCipher&) = delete;

    // The ciphertext, or an empty array on any failure (with padding off: a length that is not a
    // whole number of blocks; an empty input then also gives an empty array). Never throws.
    std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> plain) const;
    // False on any failure (length not a whole number of blocks, bad padding); out is then empty.
    bool Decrypt(std::span<const std::uint8_t> cipher, std::vector<std::uint8_t>& plain) const;

private:
    bool Run(bool encrypt, std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) const;

    EVP_CIPHER* cipher_;
    AesPadding padding_;
    std::uint8_t key_[kKeySize];
    std::uint8_t iv_[kIvSize];
};

}  // namespace engine::crypto
