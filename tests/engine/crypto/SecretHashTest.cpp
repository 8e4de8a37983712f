/*
 * Checks PBKDF2 with SHA-256 against answers from the OpenSSL command line, along with the text
 * comparison and the random byte source that sit beside it. The known answers run through a
 * parameter table; the other tests cover parameters that give no hash, unequal texts, and repeated
 * random draws.
 */
#include "engine/crypto/SecretHash.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::crypto::ConstantTimeEquals;
using engine::crypto::Pbkdf2Sha256Hex;

struct Pbkdf2Case {
    const char* secret;
    std::vector<std::uint8_t> salt;
    int iterations;
    std::size_t keyBytes;
    const char* hex;
    friend void PrintTo(const Pbkdf2Case& c, std::ostream* os) {
        *os << '"' << c.secret << "\" x" << c.iterations;
    }
};

class Pbkdf2KnownAnswerTest : public testing::TestWithParam<Pbkdf2Case> {};

// Answers from `openssl kdf -keylen N -kdfopt digest:SHA256 -kdfopt pass:... -kdfopt salt:...
// -kdfopt iter:... PBKDF2`.
TEST_P(Pbkdf2KnownAnswerTest, MatchesOpenSslCommandLine) {
    const Pbkdf2Case& c = GetParam();
    // The result is hex text, so it has two digits for each key byte: 20 bytes give 40 digits.
    EXPECT_EQ(Pbkdf2Sha256Hex(c.secret, c.salt, c.iterations, c.keyBytes), c.hex);
}

// The cases vary one concern each: a single round, many rounds, a key shorter than the 32-byte
// SHA-256 output with a salt that begins with a zero byte, and an empty secret.
INSTANTIATE_TEST_SUITE_P(
    Vectors, Pbkdf2KnownAnswerTest,
    testing::Values(
        Pbkdf2Case{"password",
                   {'s', 'a', 'l', 't'},
                   1,
                   32,
                   "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        Pbkdf2Case{"password",
                   {'s', 'a', 'l', 't'},
                   4096,
                   32,
                   "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        Pbkdf2Case{
            "Secret7x", {0x00, 0xff, 0x10, 0xa5}, 1000, 20, "3183b543535f41a86eb0615b8aa2ec484f207a70"},
        Pbkdf2Case{
            "", {0x01, 0x02}, 2, 32, "7cd8b1775686f28e87746c25f9f06e5d84cd7fc4f725ab3fc0597e5f400846a4"}));

TEST(SecretHashTest, RefusesParametersThatGiveNoHash) {
    const std::uint8_t salt[] = {1, 2, 3};
    EXPECT_EQ(Pbkdf2Sha256Hex("x", salt, 0), "");
    EXPECT_EQ(Pbkdf2Sha256Hex("x", salt, -5), "");
    // The iteration count is valid here, so the zero key length alone causes the empty result.
    EXPECT_EQ(Pbkdf2Sha256Hex("x", salt, 1, 0), "");
}

TEST(SecretHashTest, ConstantTimeEqualsComparesWholeTexts) {
    EXPECT_TRUE(ConstantTimeEquals("", ""));
    EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "ab"));
    EXPECT_FALSE(ConstantTimeEquals("", "a"));
    // The explicit length 3 keeps the embedded zero byte. A comparison that stopped there would
    // see "a" twice and call the texts equal.
    EXPECT_FALSE(ConstantTimeEquals(std::string("a\0b", 3), std::string("a\0c", 3)));
}

TEST(SecretHashTest, RandomBytesDifferBetweenCalls) {
    std::set<std::string> seen;
    for (int i = 0; i < 16; ++i) {
        // Zeroed for each round, so a call that reported success without writing would give equal
        // entries and shrink the set.
        std::array<std::uint8_t, 16> bytes{};
        ASSERT_TRUE(engine::crypto::RandomBytes(bytes));
        seen.insert(std::string(bytes.begin(), bytes.end()));
    }
    EXPECT_EQ(seen.size(), 16u);
}

}  // namespace
