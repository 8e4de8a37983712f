/*
 * Compares MD5, SHA-256, hex and Base64 results with known answers, then checks which texts the
 * Base64 decoder turns away. The Base64 table is run in both directions, so encoder and decoder
 * are each held to the expected text and not merely to each other. A refused text must give false
 * and an empty output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/crypto/Hash.h"

namespace {

using engine::crypto::Base64Decode;
using engine::crypto::Base64Encode;

TEST(HashTest, DigestsMatchPublishedAnswers) {
    EXPECT_EQ(engine::crypto::Md5Hex("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(engine::crypto::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(engine::crypto::Sha256Hex("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Bytes below 0x10 must keep their leading zero, or the digits of the following bytes would
    // shift.
    const std::uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff};
    EXPECT_EQ(engine::crypto::HexEncode(bytes), "000fa0ff");
}

struct Base64Case {
    const char* bytes;
    const char* text;
    friend void PrintTo(const Base64Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class Base64KnownAnswerTest : public testing::TestWithParam<Base64Case> {};

// Every remainder of the length modulo 3, answers from `base64 -w0`.
TEST_P(Base64KnownAnswerTest, EncodesAndDecodes) {
    // Built from a C string, so the bytes of a case end at the first zero byte.
    std::string bytes = GetParam().bytes;
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    EXPECT_EQ(Base64Encode(data), GetParam().text);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(Base64Decode(GetParam().text, back));
    EXPECT_EQ(back, data);
}

INSTANTIATE_TEST_SUITE_P(Lengths, Base64KnownAnswerTest,
                         testing::Values(Base64Case{"", ""}, Base64Case{"f", "Zg=="},
                                         Base64Case{"fo", "Zm8="}, Base64Case{"foo", "Zm9v"},
                                         Base64Case{"foob", "Zm9vYg=="},
                                         Base64Case{"\xff\xfe\xfd\xfc\xfb", "//79/Ps="}));

TEST(Base64Test, RefusesInvalidText) {
    // The decoder is strict: padding must be present and stand at the very end, whitespace is
    // refused, and so are the '-' and '_' of the URL alphabet.
    for (const char* text : {"Zg=", "Zg", "Z===", "====", "Zm9v=", "Zg==Zg==", "Zm=v", "Zm9v\n", "Zm 9v",
                             "Zm9-", "Zm9_", "Zg=A"}) {
        std::vector<std::uint8_t> out{1};
        EXPECT_FALSE(Base64Decode(text, out)) << text;
        EXPECT_TRUE(out.empty()) << text;
    }
}

}  // namespace
