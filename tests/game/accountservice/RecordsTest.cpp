/*
 * Checks the conversions around the account service without a network or a running engine: request
 * records to JSON, reply text to records, system language to i18n value, and settings text to a
 * base URL. Most are tables in which a row pairs an input with its expected result and one test
 * body checks them all. The reply readers return an empty result on refusal and give the reason
 * through ReplyError, while the settings reader throws. Error texts must not repeat the input they
 * refuse, because that input can hold tokens or addresses.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/device/SettingsFile.h"
#include "game/accountservice/AccountServiceConfig.h"
#include "game/accountservice/ReplyRecords.h"
#include "game/accountservice/RequestRecords.h"
#include "game/accountservice/SdkGameInfo.h"

namespace {

using Sarvolix::ReplyError;
using Sarvolix::ReplyProblem;

// make is a function so that the record is built and written while its own test runs, not while
// the table is being registered. PrintTo makes the test framework show the row's name instead of
// the raw bytes of the struct.
struct BodyCase {
    const char* name;
    std::function<std::string()> make;
    const char* json;
    friend void PrintTo(const BodyCase& c, std::ostream* os) { *os << c.name; }
};

class RequestBodyTest : public testing::TestWithParam<BodyCase> {};

// Keys in field order, every value a string: the exact bytes the service receives.
TEST_P(RequestBodyTest, WritesFieldsInOrder) {
    EXPECT_EQ(GetParam().make(), GetParam().json);
}

// Records are filled by position, so the rows use values that differ within a record and a swapped
// pair shows up in the text. The last two rows pin the handling of text: a valid three-byte UTF-8
// character passes through unescaped, while the lone byte ff, which UTF-8 does not allow, becomes
// the replacement character, bytes ef bf bd.
INSTANTIATE_TEST_SUITE_P(
    Records, RequestBodyTest,
    testing::Values(BodyCase{"InsensitiveLogin",
                             [] {
                                 return Sarvolix::InsensitiveLoginData{"a@b.cd", "t0k"}.ToJson();
                             },
                             R"({"email":"a@b.cd","token":"t0k"})"},
                    BodyCase{"CheckEmail", [] { return Sarvolix::CheckEmailData{"a@b.cd"}.ToJson(); },
                             R"({"email":"a@b.cd"})"},
                    BodyCase{"LoginWithPassword",
                             [] {
                                 return Sarvolix::LoginWithPasswordData{"a@b.cd", "Pw1xxxx"}.ToJson();
                             },
                             R"({"email":"a@b.cd","password":"Pw1xxxx"})"},
                    BodyCase{"LoginWithCode",
                             [] {
                                 // The leading zero survives because the code is sent as a string;
                                 // as a number 012345 would lose it.
                                 return Sarvolix::LoginWithCodeData{"a@b.cd", "012345"}.ToJson();
                             },
                             R"({"email":"a@b.cd","code":"012345"})"},
                    BodyCase{"Register",
                             [] {
                                 return Sarvolix::RegisterData{"z@y.xw", "Pw1xxxx", "999999"}.ToJson();
                             },
                             R"({"email":"z@y.xw","password":"Pw1xxxx","code":"999999"})"},
                    BodyCase{"SendEmail",
                             [] {
                                 return Sarvolix::SendEmailData{"a@b.cd", "register"}.ToJson();
                             },
                             R"({"email":"a@b.cd","transaction":"register"})"},
                    BodyCase{"SafetyCheck",
                             [] {
                                 return Sarvolix::SafetyCheckData{"a@b.cd", "cancellation", "1"}.ToJson();
                             },
                             R"({"email":"a@b.cd","transaction":"cancellation","code":"1"})"},
                    BodyCase{"ChangeEmail",
                             [] {
                                 // Both codes are plain strings, so mixing them up would still
                                 // compile; 111111 and 222222 make the mistake visible.
                                 return Sarvolix::ChangeEmailData{"111111", "n@e.ww", "222222"}.ToJson();
                             },
                             R"({"code":"111111","newEmail":"n@e.ww","newEmailCode":"222222"})"},
                    BodyCase{"ChangePassword",
                             [] {
                                 return Sarvolix::ChangePasswordData{"111111", "Np4yyyy"}.ToJson();
                             },
                             R"({"code":"111111","newPassword":"Np4yyyy"})"},
                    BodyCase{"Cancellation", [] { return Sarvolix::CancellationData{"111111"}.ToJson(); },
                             R"({"code":"111111"})"},
                    BodyCase{"EscapesQuotesAndControls",
                             [] {
                                 // The input holds a real quote, backslash and line feed. The
                                 // expected text is a raw literal, so its backslashes are the JSON
                                 // escapes themselves: the line feed must come out as a backslash
                                 // followed by n.
                                 return Sarvolix::LoginWithPasswordData{"a\"b@c.de", "x\\y\n"}.ToJson();
                             },
                             R"({"email":"a\"b@c.de","password":"x\\y\n"})"},
                    BodyCase{"KeepsUtf8",
                             [] { return Sarvolix::CheckEmailData{"\xe9\x82\xae@b.cd"}.ToJson(); },
                             "{\"email\":\"\xe9\x82\xae@b.cd\"}"},
                    BodyCase{"ReplacesBrokenUtf8",
                             [] { return Sarvolix::CheckEmailData{"a\xff@b.cd"}.ToJson(); },
                             "{\"email\":\"a\xef\xbf\xbd@b.cd\"}"}),
    [](const auto& info) { return std::string(info.param.name); });

// code and msg are compared only when problem is None; refused rows fill them with 0 and an empty
// string. body is a std::string because the long rows are put together at run time.
struct ReplyCase {
    const char* name;
    std::string body;
    ReplyProblem problem;
    int code;
    const char* msg;
    friend void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }
};

class ReadHttpMsgTest : public testing::TestWithParam<ReplyCase> {};

// Either the message is returned and the problem is None, or nothing is returned and both problem
// and text are set. Text that is cut short or has something after the closing brace is NotJson,
// while valid JSON with another root, such as a bare 0, is NotObject.
TEST_P(ReadHttpMsgTest, ReadsOrRefusesClearly) {
    const ReplyCase& c = GetParam();
    ReplyError error;
    auto msg = Sarvolix::ReadHttpMsg(c.body, error);
    EXPECT_EQ(error.problem, c.problem) << error.text;
    if (c.problem == ReplyProblem::None) {
        ASSERT_TRUE(msg);
        EXPECT_EQ(msg->code, c.code);
        EXPECT_EQ(msg->msg, c.msg);
    } else {
        EXPECT_FALSE(msg);
        EXPECT_FALSE(error.text.empty());
    }
}

// The code must be a whole number that fits 32 signed bits: 2147483647 is read and 2147483648
// refused, 2.0 is read as 2 and 0.5 refused. A null code counts as missing, but a missing or null
// msg reads as empty text. Unknown fields are skipped, though a number too big for a double spoils
// the whole reply. The 70000-character msg is TooLarge; the 60000 nested brackets are not, and
// have to be refused as NotObject without exhausting the stack.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ReadHttpMsgTest,
    testing::Values(
        ReplyCase{"Success", R"({"code":0,"msg":"ok"})", ReplyProblem::None, 0, "ok"},
        ReplyCase{"NegativeCode", R"({"msg":"x","code":-3,"extra":[1,2]})", ReplyProblem::None, -3, "x"},
        ReplyCase{"Int32Limits", R"({"code":2147483647})", ReplyProblem::None, 2147483647, ""},
        ReplyCase{"Int32Min", R"({"code":-2147483648,"msg":null})", ReplyProblem::None, -2147483648, ""},
        ReplyCase{"Empty", "", ReplyProblem::Empty, 0, ""},
        ReplyCase{"Html", "<html>502 Bad Gateway</html>", ReplyProblem::NotJson, 0, ""},
        ReplyCase{"Truncated", R"({"code":0,"msg":"o)", ReplyProblem::NotJson, 0, ""},
        ReplyCase{"TrailingGarbage", R"({"code":0} x)", ReplyProblem::NotJson, 0, ""},
        ReplyCase{"Array", "[0]", ReplyProblem::NotObject, 0, ""},
        ReplyCase{"NumberBeyondDouble", R"({"code":0,"x":3e333333})", ReplyProblem::NotJson, 0, ""},
        ReplyCase{"Number", "0", ReplyProblem::NotObject, 0, ""},
        ReplyCase{"NoCode", R"({"msg":"x"})", ReplyProblem::MissingCode, 0, ""},
        ReplyCase{"NullCode", R"({"code":null})", ReplyProblem::MissingCode, 0, ""},
        ReplyCase{"CodeAsText", R"({"code":"0"})", ReplyProblem::WrongType, 0, ""},
        ReplyCase{"CodeAsFraction", R"({"code":0.5})", ReplyProblem::WrongType, 0, ""},
        ReplyCase{"CodeAsWholeFloat", R"({"code":2.0,"msg":"x"})", ReplyProblem::None, 2, "x"},
        ReplyCase{"CodeAsBool", R"({"code":false})", ReplyProblem::WrongType, 0, ""},
        ReplyCase{"CodeTooLarge", R"({"code":2147483648})", ReplyProblem::WrongType, 0, ""},
        ReplyCase{"CodeHuge", R"({"code":18446744073709551615})", ReplyProblem::WrongType, 0, ""},
        ReplyCase{"CodeTooSmall", R"({"code":-2147483649})", ReplyProblem::WrongType, 0, ""},
        ReplyCase{"MsgAsObject", R"({"code":0,"msg":{"token":"x"}})", ReplyProblem::WrongType, 0, ""},
        ReplyCase{"Huge", "{\"code\":0,\"msg\":\"" + std::string(70000, 'a') + "\"}", ReplyProblem::TooLarge,
                  0, ""},
        ReplyCase{"DeepNesting", std::string(30000, '[') + std::string(30000, ']'), ReplyProblem::NotObject,
                  0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The reply breaks off inside the msg string, so parsing fails right beside the secret, where a
// parser's own message could quote the nearby input.
TEST(ReadHttpMsgTest, ErrorTextNeverQuotesTheReply) {
    ReplyError error;
    EXPECT_FALSE(Sarvolix::ReadHttpMsg(R"({"code":0,"msg":"secret-tok)", error));
    EXPECT_EQ(error.text.find("secret"), std::string::npos) << error.text;
}

// All fields are optional, but a field that is present must have the right type, inside avatar
// too. Null is refused here as WrongType, unlike msg in ReadHttpMsg, where it reads as empty.
TEST(ReadUserInfoTest, ReadsTheRecordAndRefusesWrongTypes) {
    ReplyError error;
    auto user = Sarvolix::ReadUserInfo(
        R"({"token":"t","email":"a@b.cd","avatar":{"name":"Mira","portrait":"p/1.png"}})", error);
    ASSERT_TRUE(user) << error.text;
    EXPECT_EQ(user->token, "t");
    EXPECT_EQ(user->email, "a@b.cd");
    EXPECT_EQ(user->avatar.name, "Mira");
    EXPECT_EQ(user->avatar.portrait, "p/1.png");

    // Read into the same variable, so this also shows that absent fields come back empty and keep
    // nothing of the first user.
    user = Sarvolix::ReadUserInfo(R"({"email":"a@b.cd"})", error);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->token, "");
    EXPECT_EQ(user->avatar.name, "");

    const std::pair<const char*, ReplyProblem> refused[] = {
        {"", ReplyProblem::Empty},
        {"登录成功", ReplyProblem::NotJson},
        {R"("a@b.cd")", ReplyProblem::NotObject},
        {R"({"email":7})", ReplyProblem::WrongType},
        {R"({"token":["x"]})", ReplyProblem::WrongType},
        {R"({"avatar":"face.png"})", ReplyProblem::WrongType},
        {R"({"avatar":{"name":1}})", ReplyProblem::WrongType},
        {R"({"email":null})", ReplyProblem::WrongType},
        {R"({"avatar":null})", ReplyProblem::WrongType},
    };
    // One error object serves all rows, so a call has to overwrite the problem that the previous
    // one left behind.
    for (const auto& [text, problem] : refused) {
        EXPECT_FALSE(Sarvolix::ReadUserInfo(text, error)) << text;
        EXPECT_EQ(error.problem, problem) << text;
    }
}

// Chinese without a stated script counts as simplified. Languages without a value of their own,
// Korean among them, get en-US, as do Unknown and Other.
TEST(SdkGameInfoTest, I18nFollowsTheSystemLanguage) {
    using engine::SystemLanguage;
    const std::pair<SystemLanguage, const char*> cases[] = {
        {SystemLanguage::Chinese, "zh-CN"},
        {SystemLanguage::ChineseSimplified, "zh-CN"},
        {SystemLanguage::ChineseTraditional, "zh-CHT"},
        {SystemLanguage::Japanese, "ja-JP"},
        {SystemLanguage::Korean, "en-US"},
        {SystemLanguage::English, "en-US"},
        {SystemLanguage::Unknown, "en-US"},
        {SystemLanguage::Other, "en-US"},
    };
    for (const auto& [language, i18n] : cases) {
        Sarvolix::SdkGameInfo info;
        info.systemLanguage = language;
        EXPECT_EQ(info.I18N(), i18n);
    }
    // The channel has a default, so a context that nobody filled in still gives a usable channel
    // id.
    EXPECT_EQ(Sarvolix::SdkGameInfo{}.channelId, "0");
}

// The result is a bare origin. One trailing slash is dropped because the account paths start with
// one, and a port is kept. A path, query, user name, missing host or missing scheme is refused
// instead of trimmed, so a mistyped setting does not quietly turn into a different address. The
// row whose host merely begins with the loopback address shows that the whole host has to be
// compared, not its start.
TEST(AccountServiceConfigTest, TakesHttpsOriginsAndPlainHttpOnlyOnLoopback) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"https://accounts.example.com", "https://accounts.example.com"},
        {"https://accounts.example.com/", "https://accounts.example.com"},
        {"https://accounts.example.com:8443", "https://accounts.example.com:8443"},
        {"http://127.0.0.1:40123", "http://127.0.0.1:40123"},
        {"http://localhost:8080/", "http://localhost:8080"},
        {"http://[::1]:9000", "http://[::1]:9000"},
        {"http://accounts.example.com", std::nullopt},
        {"http://127.0.0.1.evil.test", std::nullopt},
        {"https://accounts.example.com/api", std::nullopt},
        {"https://user@accounts.example.com", std::nullopt},
        {"https://accounts.example.com?x=1", std::nullopt},
        {"https://", std::nullopt},
        {"ftp://accounts.example.com", std::nullopt},
        {"accounts.example.com", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Sarvolix::AccountBaseUrlFrom(text), expected) << text;
}

}  // namespace

namespace {

// A missing key and an unacceptable value both throw SettingsError, so there is no config without
// a usable address. The accepted value passes through the same clean-up as above and loses its
// slash.
TEST(AccountServiceConfigTest, ReadsTheSettingsKeyAndNeverEchoesItsValue) {
    const auto good = engine::SettingsFile::Parse("accountService.baseUrl = https://acc.example.com/\n");
    EXPECT_EQ(Sarvolix::AccountServiceConfig::FromSettings(good).baseUrl, "https://acc.example.com");
    EXPECT_THROW(Sarvolix::AccountServiceConfig::FromSettings(engine::SettingsFile::Parse("other = 1\n")),
                 engine::SettingsError);
    // Uses try and catch because the text of the exception has to be examined; ADD_FAILURE covers
    // the case where nothing is thrown.
    try {
        Sarvolix::AccountServiceConfig::FromSettings(
            engine::SettingsFile::Parse("accountService.baseUrl = http://leaky.example.com\n"));
        ADD_FAILURE() << "a plain-http remote origin was taken";
    } catch (const engine::SettingsError& e) {
        // This word occurs only in the host of the refused value, so finding it would mean that
        // the message repeats the setting.
        EXPECT_EQ(std::string(e.what()).find("leaky"), std::string::npos) << e.what();
    }
}

}  // namespace
