/*
 * Checks how SettingsFile turns key = value text into typed entries and what its errors say. Most
 * tests hand text straight to Parse, and the last one goes through Load with a real file in a
 * temporary directory. Failures arrive as SettingsError, whose message ErrorOf returns for
 * comparison. Errors name the key or line but must not repeat the value, because a settings file
 * can hold secrets.
 */
#include "engine/device/SettingsFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TempDir.h"

namespace {

using engine::SettingsError;
using engine::SettingsFile;

// The message of the SettingsError that the call throws; fails the test when it throws none.
template <typename Call>
std::string ErrorOf(Call call) {
    // Catches SettingsError alone; an exception of another type leaves the helper and fails the
    // test by itself.
    try {
        call();
    } catch (const SettingsError& error) {
        return error.what();
    }
    // Records the failure without ending the test, so the caller goes on with an empty message.
    ADD_FAILURE() << "no SettingsError";
    return {};
}

TEST(SettingsFileTest, ReadsEntriesCommentsAndEscapes) {
    // Covers a byte order mark, both kinds of line end, and blanks around keys and values, which
    // are trimmed. A '#' starts a comment only at the beginning of a line, so it stays part of
    // save.keyText. The doubled backslashes are C++ escapes: the parser sees \n as two characters
    // and turns them into a line break.
    auto settings = SettingsFile::Parse(
        "\xEF\xBB\xBF# start-up settings\r\n"
        "\n"
        "   # indented comment\n"
        "server.host = https://127.0.0.1:8443/ \n"
        "save.keyText=abc#not-a-comment\r\n"
        "rsa.publicKey = -----BEGIN PUBLIC KEY-----\\nMIIB\\n-----END PUBLIC KEY-----\\n\n"
        "path\t=\tC:\\\\games\\\\quorvel\n"
        "timeout-ms = -1500\n"
        "ratio = 0.25\n"
        "debug_draw = false\n"
        "empty =\n"
        "last=no line break");
    EXPECT_EQ(settings.GetString("server.host"), "https://127.0.0.1:8443/");
    EXPECT_EQ(settings.GetString("save.keyText"), "abc#not-a-comment");
    EXPECT_EQ(settings.GetString("rsa.publicKey"),
              "-----BEGIN PUBLIC KEY-----\nMIIB\n-----END PUBLIC KEY-----\n");
    EXPECT_EQ(settings.GetString("path"), "C:\\games\\quorvel");
    EXPECT_EQ(settings.GetInt("timeout-ms"), -1500);
    EXPECT_DOUBLE_EQ(settings.GetDouble("ratio"), 0.25);
    EXPECT_FALSE(settings.GetBool("debug_draw"));
    EXPECT_EQ(settings.GetString("empty"), "");
    EXPECT_EQ(settings.GetString("last"), "no line break");
    // A key with nothing after the equals sign exists and holds an empty text, unlike a missing
    // key, which throws.
    EXPECT_TRUE(settings.Has("empty"));
    EXPECT_FALSE(settings.Has("# start-up settings"));
}

TEST(SettingsFileTest, MissingKeysAndWrongTypesAreClearErrorsWithoutValues) {
    // "yes" is not accepted as a bool, so flag gives a type error as well.
    auto settings = SettingsFile::Parse("secret = hunter2-value\nflag = yes\n");
    EXPECT_EQ(ErrorOf([&] { settings.GetString("server.host"); }),
              "settings: key \"server.host\" is missing");
    for (std::string message :
         {ErrorOf([&] { settings.GetInt("secret"); }), ErrorOf([&] { settings.GetDouble("secret"); }),
          ErrorOf([&] { settings.GetBool("flag"); })}) {
        EXPECT_NE(message.find("settings: key \""), std::string::npos) << message;
        EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
        EXPECT_EQ(message.find("yes"), std::string::npos) << message;
    }
}

struct BadFile {
    const char* text;
    const char* error;
    // PrintToString escapes line breaks, which keeps a case with several lines readable in the
    // test output.
    friend void PrintTo(const BadFile& c, std::ostream* os) { *os << testing::PrintToString(c.text); }
};

class SettingsFileErrorTest : public testing::TestWithParam<BadFile> {};

TEST_P(SettingsFileErrorTest, NamesTheLineAndNeverTheText) {
    std::string message = ErrorOf([] { SettingsFile::Parse(GetParam().text); });
    // rfind with position 0 matches only at the start, so the table needs just the beginning of
    // each message.
    EXPECT_EQ(message.rfind(GetParam().error, 0), 0u) << message;
    EXPECT_EQ(message.find("SECRET"), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileErrorTest,
    testing::Values(
        // A PEM pasted over several lines instead of with \n.
        BadFile{"key = -----BEGIN PUBLIC KEY-----\nMIIBSECRET\n", "settings line 2: expected key = value"},
        BadFile{"a = 1\n = SECRET\n", "settings line 2: the key is empty"},
        BadFile{"a b = SECRET\n", "settings line 1: a key may hold only"},
        BadFile{"a = SECRET\\t\n", "settings line 1: a backslash must be followed"},
        BadFile{"a = SECRET\\", "settings line 1: a backslash must be followed"},
        BadFile{"a = 1\n# c\na = SECRET\n", "settings line 3: key \"a\" appears a second time"}));

TEST(SettingsFileTest, LoadsAFileAndReportsOneThatIsMissing) {
    test_support::TempDir dir;
    {
        // The inner scope closes the stream, which writes the text to disk before Load opens the
        // file.
        std::ofstream out(dir / "quorvel.settings");
        out << "save.ivText = 0123456789abcdef\n";
    }
    EXPECT_EQ(SettingsFile::Load(dir / "quorvel.settings").GetString("save.ivText"), "0123456789abcdef");
    std::string message = ErrorOf([&] { SettingsFile::Load(dir / "none.settings"); });
    EXPECT_NE(message.find("cannot open"), std::string::npos) << message;
}

}  // namespace
