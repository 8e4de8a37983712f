/*
 * Checks AES-256-CBC encryption and decryption against ciphertexts made by the OpenSSL command
 * line, with and without padding. Test data passes through small helpers that turn hex or text
 * into byte vectors, and the tests start from one fixed key and IV. The same cipher object
 * encrypts and then decrypts, so a call must not leave chaining state behind for the next one.
 * Failures are reported through an empty vector from Encrypt and through false from Decrypt.
 */
#include "engine/crypto/Aes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace {

using engine::crypto::AesCbcCipher;
using engine::crypto::AesPadding;

std::vector<std::uint8_t> FromHex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    // The bound i + 1 keeps substr on whole pairs, so an odd last digit is dropped. "6dc2" gives
    // 0x6d and 0xc2.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Key 00 01 ... 1f and IV f0 e0 ... 00; answers from `openssl enc -aes-256-cbc -K .. -iv ..`.
std::array<std::uint8_t, 32> TestKey() {
    std::array<std::uint8_t, 32> key{};
    for (int i = 0; i < 32; ++i)
        key[i] = static_cast<std::uint8_t>(i);
    return key;
}
std::array<std::uint8_t, 16> TestIv() {
    std::array<std::uint8_t, 16> iv{};
    for (int i = 0; i < 16; ++i)
        iv[i] = static_cast<std::uint8_t>((15 - i) * 16);
    return iv;
}

struct KnownAnswer {
    const char* plain;
    const char* cipherHex;
    friend void PrintTo(const KnownAnswer& c, std::ostream* os) { *os << '"' << c.plain << '"'; }
};

class AesKnownAnswerTest : public testing::TestWithParam<KnownAnswer> {};

TEST_P(AesKnownAnswerTest, MatchesOpensslAndReadsBack) {
    AesCbcCipher cipher(TestKey(), TestIv());
    auto encrypted = cipher.Encrypt(Bytes(GetParam().plain));
    EXPECT_EQ(encrypted, FromHex(GetParam().cipherHex));
    std::vector<std::uint8_t> plain;
    // Decrypts the OpenSSL bytes and not the result of Encrypt, so matching errors in the two
    // directions cannot cancel out.
    ASSERT_TRUE(cipher.Decrypt(FromHex(GetParam().cipherHex), plain));
    EXPECT_EQ(plain, Bytes(GetParam().plain));
}

INSTANTIATE_TEST_SUITE_P(
    Openssl, AesKnownAnswerTest,
    testing::Values(KnownAnswer{"Quorvel AES known answer",
                                "69ad8bc494b6c83605d2eda0dd88da584413719ae09e2232c3686dea9bdf4035"},
                    // A whole block of input still gets a whole block of padding.
                    KnownAnswer{"0123456789abcdef",
                                "7e87929fae07012c810d8c1dc5559c84e1b3ee7727d90b1e04582fac30eabc95"},
                    KnownAnswer{"", "6dc2fa6c9d4838492909dcf4dd499097"}));

TEST(AesTest, WithoutPaddingMatchesOpensslNopad) {
    AesCbcCipher cipher(TestKey(), TestIv(), AesPadding::None);
    auto plain = Bytes("0123456789abcdef0123456789ABCDEF");
    // The first 16 bytes equal those of the padded "0123456789abcdef" case, because key, IV and
    // first plaintext block are the same.
    auto expected = FromHex("7e87929fae07012c810d8c1dc5559c841bb9910b3ddbccd66a7112eda9d74a10");
    EXPECT_EQ(cipher.Encrypt(plain), expected);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(cipher.Decrypt(expected, back));
    EXPECT_EQ(back, plain);
    // Without padding removal the padding block of a padded ciphertext stays in the output.
    ASSERT_TRUE(cipher.Decrypt(FromHex("6dc2fa6c9d4838492909dcf4dd499097"), back));
    // The padding of an empty text is a full block in which each of the 16 bytes holds the count
    // 16.
    EXPECT_EQ(back, std::vector<std::uint8_t>(16, 16));
}

TEST(AesTest, FailuresGiveEmptyResults) {
    AesCbcCipher padded(TestKey(), TestIv());
    AesCbcCipher unpadded(TestKey(), TestIv(), AesPadding::None);
    // Starts filled so that the empty check below proves Decrypt cleared it.
    std::vector<std::uint8_t> out{1, 2, 3};

    // Length not a whole number of blocks.
    EXPECT_FALSE(padded.Decrypt(FromHex("6dc2fa6c9d4838492909dcf4dd4990"), out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(unpadded.Encrypt(Bytes("fifteen bytes!!")).empty());
    EXPECT_FALSE(unpadded.Decrypt(Bytes("seventeen bytes!!"), out));
    // Nothing to decipher is not a ciphertext.
    EXPECT_FALSE(padded.Decrypt({}, out));

    // A changed last block breaks the padding check.
    auto broken = FromHex("6dc2fa6c9d4838492909dcf4dd499097");
    broken[15] ^= 0x01;
    // Filled again, because the earlier calls may have left it empty and would hide a missing
    // clear.
    out = {9};
    EXPECT_FALSE(padded.Decrypt(broken, out));
    EXPECT_TRUE(out.empty());

    // Another key cannot read it.
    auto otherKey = TestKey();
    // A wrong key shows up only through the padding check, which random-looking output passes
    // about once in 256 times. These inputs are fixed, so the outcome is too; other values might
    // happen to pass.
    otherKey[0] ^= 0x80;
    AesCbcCipher other(otherKey, TestIv());
    EXPECT_FALSE(
        other.Decrypt(FromHex("69ad8bc494b6c83605d2eda0dd88da584413719ae09e2232c3686dea9bdf4035"), out));
}

TEST(AesTest, LongInputReadsBack) {
    AesCbcCipher cipher(TestKey(), TestIv());
    // 100,003 is 6,250 blocks and 3 bytes, so padding fills up block 6,251 and the ciphertext has
    // 6,251 * 16 = 100,016 bytes.
    std::vector<std::uint8_t> data(100'003);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);
    auto encrypted = cipher.Encrypt(data);
    EXPECT_EQ(encrypted.size(), 100'016u);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(cipher.Decrypt(encrypted, back));
    EXPECT_EQ(back, data);
}

}  // namespace
