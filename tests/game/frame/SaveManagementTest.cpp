/*
 * Exercises the enciphered save store over an in-memory preference store. A save turns the value
 * into text, then enciphers both the key name and that text into Base64; a load enciphers the name
 * again to find the entry, deciphers it and parses the text for the type asked for. Known
 * ciphertexts pin the format, and the remaining tests cover defaults, unreadable entries and the
 * raw byte form. The configuration is static state, so it must be set before use and reset after
 * each test.
 */
#include "game/frame/SaveManagement.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Text.h"
#include "engine/crypto/Hash.h"
#include "engine/store/MemoryPreferenceStore.h"
#include "tests/game/frame/SaveStoreFixture.h"

namespace {

using namespace std::chrono;

// Gives the bytes of the text without a terminating zero.
std::vector<std::uint8_t> Ascii(std::string_view text) {
    return {text.begin(), text.end()};
}

// The fraction ends in 700 ns so that the seven decimals of the stored text bring back an equal
// value.
SaveDateTime March1st(DateKind kind) {
    auto time = sys_days(year(2024) / 3 / 1) + hours(8) + minutes(5) + seconds(9) + nanoseconds(123'456'700);
    return SaveDateTime{time_point_cast<system_clock::duration>(time), kind};
}

using SaveManagementTest = SaveStoreFixture;

TEST_F(SaveManagementTest, DerivesKeyAndIvLikeTheIndependentScript) {
    // The key comes out as 32 bytes and the IV as 16, the sizes AES-256 in CBC mode needs. Any
    // change to this derivation makes existing saves unreadable.
    EXPECT_EQ(engine::crypto::HexEncode(SaveManagement::LoopReverseXor(engine::AsBytes(kTestKeyText))),
              "ffc184380bca624fd5ba65b7dfb3843dbe7ff8199a5bd425ddc0018667e443d5");
    EXPECT_EQ(engine::crypto::HexEncode(SaveManagement::LoopReverseXor(engine::AsBytes(kTestIvText))),
              "4fd5ba67e443d203c245a427bfa42bb8");
    EXPECT_EQ(SaveManagement::ReverseByte(0x01), 0x80);
    // The order of the bits is mirrored: 1100 0100 becomes 0010 0011.
    EXPECT_EQ(SaveManagement::ReverseByte(0xC4), 0x23);
    EXPECT_EQ(SaveManagement::ReverseByte(0xFF), 0xFF);
}

// One value with the exact name and text it must leave in the store. The save and the check are
// functions because the parameters are built before SetUp has configured the store.
struct StoredEntry {
    const char* what;
    std::function<bool()> save;
    const char* name;
    const char* value;
    // Passes a default that differs from the saved value, so a load that fell back to the default
    // would fail the check.
    std::function<void()> checkLoad;
    friend void PrintTo(const StoredEntry& c, std::ostream* os) { *os << c.what; }
};

class SaveManagementKnownAnswerTest : public SaveManagementTest,
                                      public testing::WithParamInterface<StoredEntry> {};

// Both directions against ciphertexts from `openssl enc -aes-256-cbc | base64 -w0`.
TEST_P(SaveManagementKnownAnswerTest, StoresExactlyTheOpensslTextsAndReadsThemBack) {
    ASSERT_TRUE(GetParam().save());
    // A save must write exactly one entry, with no extra record of the type.
    ASSERT_EQ(store_.Entries().size(), 1u);
    EXPECT_EQ(store_.Entries().begin()->first, GetParam().name);
    EXPECT_EQ(store_.Entries().begin()->second, GetParam().value);

    // A second store holding only the expected texts shows that loading does not lean on anything
    // left by the save. It has to live until checkLoad has run, because the loads read from it.
    engine::MemoryPreferenceStore fresh;
    fresh.SetString(GetParam().name, GetParam().value);
    ASSERT_TRUE(SaveManagement::Configure(fresh, kTestKeyText, kTestIvText));
    GetParam().checkLoad();
}

// Names repeat across types with the same ciphertext, since the type takes no part in the name.
INSTANTIATE_TEST_SUITE_P(
    Types, SaveManagementKnownAnswerTest,
    testing::Values(
        StoredEntry{"Float", [] { return SaveManagement::SaveFloat("settings.speed", 3.5f); },
                    "1klA8OqeOZgw9U+sTWNEOg==", "9Hmxpuxs3ipmZTsi4X9q1A==",
                    [] { EXPECT_EQ(SaveManagement::LoadFloat("settings.speed", 0), 3.5f); }},
        StoredEntry{"BoolTrue", [] { return SaveManagement::SaveBool("abcdefghijklmno", true); },
                    "le08fxmYL8lu43ywa48joQ==", "tXG/xGpEUTCVtWZlPAde9g==",
                    [] { EXPECT_TRUE(SaveManagement::LoadBool("abcdefghijklmno", false)); }},
        StoredEntry{"BoolFalse", [] { return SaveManagement::SaveBool("abcdefghijklmno", false); },
                    "le08fxmYL8lu43ywa48joQ==", "QsXC8op6yv7FFeKmFllfUg==",
                    [] { EXPECT_FALSE(SaveManagement::LoadBool("abcdefghijklmno", true)); }},
        StoredEntry{"Int", [] { return SaveManagement::SaveInt("abcdefghijklmnop", -42); },
                    "OVkiEnzgdKyn2zJux01XM1sch1y7a/6uM2v3N9q2qBg=", "Ow29a3EGW1quuGZuj3dXzw==",
                    [] { EXPECT_EQ(SaveManagement::LoadInt("abcdefghijklmnop", 7), -42); }},
        StoredEntry{
            "Date", [] { return SaveManagement::SaveDate("settings.speed", March1st(DateKind::Utc)); },
            "1klA8OqeOZgw9U+sTWNEOg==", "IhgGcpje6TBQUyrj/Ppk9cX5Fg4rtZs50VSrIeCaVCk=",
            [] { EXPECT_EQ(SaveManagement::LoadDate("settings.speed", {}), March1st(DateKind::Utc)); }},
        StoredEntry{"String", [] { return SaveManagement::SaveString("abcdefghijklmnop", "你好，世界"); },
                    "OVkiEnzgdKyn2zJux01XM1sch1y7a/6uM2v3N9q2qBg=", "H0lE7g8ZuVvSh86qoEkWRw==",
                    [] { EXPECT_EQ(SaveManagement::LoadString("abcdefghijklmnop", ""), "你好，世界"); }},
        // An absent text is stored as the enciphered empty text: the key exists, and loads as empty.
        StoredEntry{"AbsentString", [] { return SaveManagement::SaveString("settings.speed", {}); },
                    "1klA8OqeOZgw9U+sTWNEOg==", "VVBpUsZ1V5/m1yCwELikoA==",
                    [] {
                        EXPECT_TRUE(SaveManagement::HasKey("settings.speed"));
                        EXPECT_EQ(SaveManagement::LoadString("settings.speed", "default"), "");
                    }}),
    [](const testing::TestParamInfo<StoredEntry>& info) { return info.param.what; });

// Padding adds 1 to 16 bytes, so a full block grows by another one: 15 bytes give 16 and 24 Base64
// characters, 16 give 32 and 44, 32 give 48 and 64. The length is counted in UTF-8 bytes, so the
// five Chinese characters count as 15.
TEST_F(SaveManagementTest, KeyNameLengthsGiveTheExpectedPreferenceNameLengths) {
    EXPECT_EQ(SaveManagement::Encrypt("abcdefghijklmno").size(), 24u);
    EXPECT_EQ(SaveManagement::Encrypt("abcdefghijklmnop").size(), 44u);
    EXPECT_EQ(SaveManagement::Encrypt("你好，世界").size(), 24u);
    EXPECT_EQ(SaveManagement::Encrypt(std::string(31, 'k')).size(), 44u);
    EXPECT_EQ(SaveManagement::Encrypt(std::string(32, 'k')).size(), 64u);
    // Equal names must give equal texts, because a lookup enciphers the name afresh and compares.
    // A random IV would make every saved entry impossible to find.
    EXPECT_EQ(SaveManagement::Encrypt("chart.a1"), SaveManagement::Encrypt("chart.a1"));
    EXPECT_NE(SaveManagement::Encrypt("chart.a1"), SaveManagement::Encrypt("chart.a2"));
}

TEST_F(SaveManagementTest, KeyNeverSavedGivesEveryDefaultUnchanged) {
    EXPECT_FALSE(SaveManagement::HasKey("missing"));
    EXPECT_TRUE(SaveManagement::LoadBool("missing", true));
    EXPECT_EQ(SaveManagement::LoadInt("missing", -9), -9);
    float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is unequal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(SaveManagement::LoadFloat("missing", nan)));
    EXPECT_EQ(SaveManagement::LoadDate("missing", March1st(DateKind::Local)), March1st(DateKind::Local));
    EXPECT_EQ(SaveManagement::LoadString("missing", "fallback"), "fallback");
    // Deleting an absent key is allowed and must not create an entry.
    SaveManagement::DeleteKey("missing");
    EXPECT_TRUE(store_.Entries().empty());
}

// One key has one entry, whatever type wrote it last. No type is stored with it, so a load
// succeeds when the text happens to parse: 2.25 reads as a float and as the string "2.25", but as
// an int it gives the default.
TEST_F(SaveManagementTest, AnotherTypeReplacesTheEntryAndDeleteRemovesIt) {
    SaveManagement::SaveInt("slot", 12);
    SaveManagement::SaveString("slot", "twelve");
    EXPECT_EQ(store_.Entries().size(), 1u);
    EXPECT_EQ(SaveManagement::LoadString("slot", ""), "twelve");
    EXPECT_EQ(SaveManagement::LoadInt("slot", -1), -1);
    SaveManagement::SaveFloat("slot", 2.25f);
    EXPECT_EQ(SaveManagement::LoadInt("slot", -1), -1);
    EXPECT_EQ(SaveManagement::LoadFloat("slot", 0), 2.25f);
    EXPECT_EQ(SaveManagement::LoadString("slot", ""), "2.25");
    SaveManagement::DeleteKey("slot");
    EXPECT_FALSE(SaveManagement::HasKey("slot"));
    EXPECT_TRUE(store_.Entries().empty());
}

TEST_F(SaveManagementTest, BoolReadsAnyLetterCaseWithBlanks) {
    for (const char* text : {"True", "true", "TRUE", "  tRuE\t", "\ntrue "}) {
        SaveManagement::SaveString("flag", text);
        EXPECT_TRUE(SaveManagement::LoadBool("flag", false)) << text;
    }
    for (const char* text : {"False", " FALSE ", "fAlSe"}) {
        SaveManagement::SaveString("flag", text);
        EXPECT_FALSE(SaveManagement::LoadBool("flag", true)) << text;
    }
    // Each text is loaded with both defaults, which tells a returned default apart from a fixed
    // true or false.
    for (const char* text : {"", "1", "yes", "tru", "true!"}) {
        SaveManagement::SaveString("flag", text);
        EXPECT_TRUE(SaveManagement::LoadBool("flag", true)) << text;
        EXPECT_FALSE(SaveManagement::LoadBool("flag", false)) << text;
    }
}

TEST_F(SaveManagementTest, NumbersReadBackExactly) {
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, and a
    // wider element would break the type deduction of the list.
    for (int value : {0, 1, -1, 2147483647, -2147483647 - 1}) {
        SaveManagement::SaveInt("n", value);
        EXPECT_EQ(SaveManagement::LoadInt("n", 5), value);
    }
    // These include the smallest positive and the largest finite float. 16777217 is not
    // representable and is already 16777216 before it is saved.
    for (float value : {0.1f, 1.0f, -0.0f, 1e-45f, 3.4028235e38f, 16777217.0f, 7.9444447f,
                        std::numeric_limits<float>::infinity()}) {
        SaveManagement::SaveFloat("f", value);
        float back = SaveManagement::LoadFloat("f", 5);
        // Comparing the bytes catches a lost sign on -0.0, which == would treat as equal to 0.0.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << value;
    }
    // Checked apart because the exact bits of a NaN need not survive a text form.
    SaveManagement::SaveFloat("f", std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(std::isnan(SaveManagement::LoadFloat("f", 5)));
}

// An entry that exists but cannot be deciphered acts as an empty text. LoadString therefore
// returns "" and not the default, while the other types cannot parse the empty text and do return
// it.
TEST_F(SaveManagementTest, UnreadableEntriesGiveEmptyTextOrTheDefault) {
    std::string name = SaveManagement::Encrypt("broken");
    // Not Base64; Base64 of a partial block; a whole block with bad padding; another key's text.
    for (const char* stored :
         {"not base64!", "QUJD", "AAAAAAAAAAAAAAAAAAAAAA==", "NkRuRPxxNXs3/PdWlWpLKw=="}) {
        // Written straight into the store under the enciphered name, so the bad text is not
        // enciphered on its way in.
        store_.SetString(name, stored);
        EXPECT_TRUE(SaveManagement::HasKey("broken"));
        EXPECT_EQ(SaveManagement::LoadString("broken", "default"), "") << stored;
        EXPECT_EQ(SaveManagement::LoadInt("broken", 77), 77) << stored;
        EXPECT_EQ(SaveManagement::LoadFloat("broken", 1.5f), 1.5f) << stored;
        EXPECT_TRUE(SaveManagement::LoadBool("broken", true)) << stored;
        EXPECT_EQ(SaveManagement::LoadDate("broken", March1st(DateKind::Utc)), March1st(DateKind::Utc))
            << stored;
    }
    // These decipher correctly but are no int: trailing letters, a fraction, a number beyond the
    // range, a blank.
    for (const char* text : {"12abc", "3.5", "99999999999", " "}) {
        SaveManagement::SaveString("broken", text);
        EXPECT_EQ(SaveManagement::LoadInt("broken", 77), 77) << text;
    }
    // February 2024 ends on the 29th, so a well-formed date with an impossible day also gives the
    // default.
    SaveManagement::SaveString("broken", "2024-02-30T00:00:00Z");
    EXPECT_EQ(SaveManagement::LoadDate("broken", March1st(DateKind::Utc)), March1st(DateKind::Utc));
}

TEST_F(SaveManagementTest, DecipheredTextIsValidUtf8WithoutByteOrderMark) {
    // A leading byte order mark is dropped, and a byte that is not valid UTF-8 becomes U+FFFD, the
    // three bytes EF BF BD.
    EXPECT_EQ(SaveManagement::Decrypt(SaveManagement::Encrypt("\xEF\xBB\xBFtext")), "text");
    EXPECT_EQ(SaveManagement::Decrypt(SaveManagement::Encrypt("a\xFFz")), "a\xEF\xBF\xBDz");
    EXPECT_EQ(SaveManagement::Decrypt(""), "");
}

TEST_F(SaveManagementTest, ByteArraysUseTheSameCipherWithoutBase64) {
    // The span does not own its bytes; the temporary vector lives until the end of this statement,
    // which is long enough for the call.
    auto cipher = SaveManagement::Encrypt(std::span<const std::uint8_t>(Ascii("3.5")));
    EXPECT_EQ(SaveManagement::Encrypt("3.5"), "9Hmxpuxs3ipmZTsi4X9q1A==");
    EXPECT_EQ(cipher.size(), 16u);
    EXPECT_EQ(SaveManagement::Decrypt(std::span<const std::uint8_t>(cipher)), Ascii("3.5"));
    // Fifteen bytes are no whole block, so the result is empty.
    cipher.pop_back();
    EXPECT_TRUE(SaveManagement::Decrypt(std::span<const std::uint8_t>(cipher)).empty());
}

// Uses no fixture because it must begin without a configuration.
TEST(SaveManagementConfigurationTest, KeyTextsMustHaveTheirLengths) {
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    engine::MemoryPreferenceStore store;
    EXPECT_FALSE(SaveManagement::Configure(store, "too short", kTestIvText));
    // This IV text has 17 characters, one too many.
    EXPECT_FALSE(SaveManagement::Configure(store, kTestKeyText, "0123456789abcdef0"));
    EXPECT_FALSE(SaveManagement::IsConfigured());
    // Refused key texts must not be quoted in the log.
    for (const auto& entry : log.Entries())
        EXPECT_EQ(entry.message.find("QuorvelTestKey"), std::string::npos);

    // A character outside ASCII counts as one "?".
    std::string accented = kTestKeyText;
    std::string asQuestionMark = accented;
    // One byte is replaced by the two bytes of a single accented letter: 33 bytes but still 32
    // characters, so the length has to be checked after the conversion to ASCII.
    accented.replace(5, 1, "\xC3\xA9");
    asQuestionMark[5] = '?';
    ASSERT_TRUE(SaveManagement::Configure(store, accented, kTestIvText));
    std::string withAccent = SaveManagement::Encrypt("name");
    ASSERT_TRUE(SaveManagement::Configure(store, asQuestionMark, kTestIvText));
    EXPECT_EQ(SaveManagement::Encrypt("name"), withAccent);
    ASSERT_TRUE(SaveManagement::Configure(store, kTestKeyText, kTestIvText));
    // The original key gives another text, which shows that the replaced character does take part
    // in the key.
    EXPECT_NE(SaveManagement::Encrypt("name"), withAccent);
    // There is no TearDown here, so the configuration is dropped by hand while the local store
    // still exists.
    engine::StaticReset::ResetAll();
    engine::Log::SetEchoToStderr(true);
}

TEST(SaveManagementConfigurationTest, UnconfiguredStoreSavesNothingAndLoadsDefaults) {
    engine::LogCapture log;
    engine::Log::SetEchoToStderr(false);
    engine::MemoryPreferenceStore store;
    ASSERT_TRUE(SaveManagement::Configure(store, kTestKeyText, kTestIvText));
    ASSERT_TRUE(SaveManagement::SaveInt("kept", 1));
    // Drops the configuration but not the store's contents, so "kept" is still there and a load
    // that reached it would return 1 instead of 9.
    engine::StaticReset::ResetAll();

    EXPECT_FALSE(SaveManagement::IsConfigured());
    EXPECT_FALSE(SaveManagement::SaveInt("lost", 2));
    EXPECT_EQ(SaveManagement::LoadInt("kept", 9), 9);
    EXPECT_FALSE(SaveManagement::HasKey("kept"));
    EXPECT_EQ(SaveManagement::Encrypt("kept"), "");
    EXPECT_EQ(store.Entries().size(), 1u);
    // Several calls ran without a configuration, yet the error is reported once.
    EXPECT_EQ(log.Messages(engine::LogLevel::Error).size(), 1u);
    engine::StaticReset::ResetAll();
    engine::Log::SetEchoToStderr(true);
}

}  // namespace
