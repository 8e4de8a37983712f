/*
 * Checks that an RSA public key can be loaded from several text forms and recovers the text from a
 * PKCS#1 signature. Key and signature come from test data files; Signature decodes the stored
 * Base64, BareBase64 strips a PEM down to its body, and Recovered turns the opened bytes into a
 * string. The refusal tests then alter one thing at a time: the signature, its length, the key or
 * the key text.
 */
#include "engine/crypto/Rsa.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/Hash.h"
#include "tests/support/TestData.h"

namespace {

using engine::crypto::RsaPublicKey;
using test_support::ReadTestData;

// rsa_test_signature.b64 is `openssl pkeyutl -sign -pkeyopt rsa_padding_mode:pkcs1` of this text with
// the test private key (tests/data/make_rsa_test_data.sh).
constexpr std::string_view kSignedText = "9e107d9d372bb6826bd81d3542a419d6";

std::vector<std::uint8_t> Signature() {
    std::string text = ReadTestData("rsa_test_signature.b64");
    // Base64Decode refuses line breaks, so the one that ends the file has to go first.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    std::vector<std::uint8_t> bytes;
    // A helper that returns a value cannot use ASSERT_TRUE, so a failure is recorded and the
    // function still returns.
    EXPECT_TRUE(engine::crypto::Base64Decode(text, bytes));
    return bytes;
}

std::string BareBase64(const std::string& pem) {
    std::string out;
    std::size_t pos = 0;
    while (pos < pem.size()) {
        std::size_t end = pem.find('\n', pos);
        // A last line without a line break ends at the text's end; pos then becomes size + 1 and
        // stops the loop.
        if (end == std::string::npos)
            end = pem.size();
        std::string line = pem.substr(pos, end - pos);
        if (line.find("-----") == std::string::npos)
            out += line;
        pos = end + 1;
    }
    return out;
}

std::string Recovered(const RsaPublicKey& key, const std::vector<std::uint8_t>& signature) {
    std::vector<std::uint8_t> out;
    EXPECT_TRUE(key.Recover(signature, out));
    return std::string(out.begin(), out.end());
}

TEST(RsaTest, RecoversTheSignedTextFromEveryKeyForm) {
    std::string spki = ReadTestData("rsa_test_public.pem");
    std::string bare = BareBase64(spki);
    // Pins the length that the cut positions in RefusesTextsThatAreNoPublicKey depend on.
    ASSERT_EQ(bare.size(), 736u);
    // Breaks, indentation and a trailing CRLF inside the Base64 must be ignored when a key is
    // loaded.
    std::string wrapped = bare.substr(0, 64) + "\n  " + bare.substr(64) + "\r\n";
    for (const std::string& text : {spki, ReadTestData("rsa_test_public_pkcs1.pem"), bare, wrapped}) {
        auto key = RsaPublicKey::Load(text);
        ASSERT_TRUE(key.has_value());
        EXPECT_EQ(key->Bits(), 4096);
        EXPECT_EQ(Recovered(*key, Signature()), kSignedText);
    }
}

TEST(RsaTest, RefusesSignaturesThatDoNotOpen) {
    auto key = RsaPublicKey::Load(ReadTestData("rsa_test_public.pem"));
    ASSERT_TRUE(key.has_value());
    auto signature = Signature();
    std::vector<std::uint8_t> out{1};

    auto changed = signature;
    changed[100] ^= 0x01;
    EXPECT_FALSE(key->Recover(changed, out));
    EXPECT_TRUE(out.empty());

    auto longer = signature;
    // A 4096-bit key takes exactly 4096 / 8 = 512 bytes, so a 513th byte is refused even though it
    // is zero.
    longer.push_back(0);
    EXPECT_FALSE(key->Recover(longer, out));
    EXPECT_FALSE(key->Recover({}, out));
    // A value above the modulus.
    EXPECT_FALSE(key->Recover(std::vector<std::uint8_t>(512, 0xFF), out));

    auto other = RsaPublicKey::Load(ReadTestData("rsa_other_public.pem"));
    ASSERT_TRUE(other.has_value());
    EXPECT_FALSE(other->Recover(signature, out));
    EXPECT_TRUE(out.empty());
}

TEST(RsaTest, RefusesTextsThatAreNoPublicKey) {
    std::string bare = BareBase64(ReadTestData("rsa_test_public.pem"));
    // The cut at 700 is a multiple of four, so the Base64 stays well formed and the key data
    // inside ends too early. The 735 + "!" text has the right length but one character outside the
    // alphabet.
    for (const std::string& text :
         {std::string(), std::string("not a key"), bare.substr(0, 700), bare.substr(0, 735) + "!",
          std::string("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"),
          std::string("MTIzNDU2Nzg5MA==")}) {
        EXPECT_FALSE(RsaPublicKey::Load(text).has_value()) << text;
    }
}

}  // namespace
