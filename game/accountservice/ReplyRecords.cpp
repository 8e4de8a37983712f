#include "game/accountservice/ReplyRecords.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace Sarvolix {
namespace {

using Json = nlohmann::json;

bool Fail(ReplyError& error, ReplyProblem problem, std::string text) {
    error.problem = problem;
    error.text = std::move(text);
    return false;
}

// The parser's own messages quote the text around the fault, which may be a secret; only the
// position is kept.
bool ParseObject(std::string_view text, const char* what, Json& out, ReplyError& error) {
    error = {};
    if (text.empty())
        return Fail(error, ReplyProblem::Empty, std::string(what) + " is empty");
    if (text.size() > kMaxReplyBytes)
        return Fail(error, ReplyProblem::TooLarge,
                    std::string(what) + " is longer than " + std::to_string(kMaxReplyBytes) + " bytes");
    try {
        out = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        return Fail(error, ReplyProblem::NotJson,
                    std::string(what) + " is not JSON (fault at byte " + std::to_string(e.byte) + ")");
    } catch (const Json::exception&) {
        // A number beyond the double range ends the parse with an out-of-range error, not a parse error.
        return Fail(error, ReplyProblem::NotJson, std::string(what) + " holds a number out of range");
    }
    if (!out.is_object())
        return Fail(error, ReplyProblem::NotObject, std::string(what) + " is not a JSON object");
    return true;
}

bool ReadOptionalString(const Json& object, const char* key, std::string& out, ReplyError& error) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        out.clear();
        return true;
    }
    if (!it->is_string())
        return Fail(error, ReplyProblem::WrongType, std::string("\"") + key + "\" is not a string");
    out = it->get<std::string>();
    return true;
}

}  // namespace

const char* ReplyProblemName(ReplyProblem problem) {
    switch (problem) {
        case ReplyProblem::None:
            return "none";
        case ReplyProblem::Empty:
            return "empty";
        case ReplyProblem::TooLarge:
            return "too large";
        case ReplyProblem::NotJson:
            return "not JSON";
        case ReplyProblem::NotObject:
            return "not an object";
        case ReplyProblem::MissingCode:
            return "missing code";
        case ReplyProblem::WrongType:
            return "wrong type";
    }
    return "unknown";
}

std::optional<HttpMsg> ReadHttpMsg(std::string_view body, ReplyError& error) {
    Json document;
    if (!ParseObject(body, "the reply", document, error))
        return std::nullopt;
    auto code = document.find("code");
    if (code == document.end() || code->is_null()) {
        Fail(error, ReplyProblem::MissingCode, "the reply has no \"code\"");
        return std::nullopt;
    }
    if (!code->is_number_integer()) {
        Fail(error, ReplyProblem::WrongType, "\"code\" is not an integer");
        return std::nullopt;
    }
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    const bool inRange = code->is_number_unsigned()
                             ? code->get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)
                             : code->get<std::int64_t>() >= kMin && code->get<std::int64_t>() <= kMax;
    if (!inRange) {
        Fail(error, ReplyProblem::WrongType, "\"code\" is outside the 32-bit range");
        return std::nullopt;
    }
    HttpMsg msg;
    msg.code = static_cast<std::int32_t>(code->get<std::int64_t>());
    if (!ReadOptionalString(document, "msg", msg.msg, error))
        return std::nullopt;
    return msg;
}

std::optional<UserInfo> ReadUserInfo(std::string_view text, ReplyError& error) {
    Json document;
    if (!ParseObject(text, "the user record", document, error))
        return std::nullopt;
    UserInfo user;
    if (!ReadOptionalString(document, "token", user.token, error) ||
        !ReadOptionalString(document, "email", user.email, error)) {
        return std::nullopt;
    }
    auto avatar = document.find("avatar");
    if (avatar != document.end() && !avatar->is_null()) {
        if (!avatar->is_object()) {
            Fail(error, ReplyProblem::WrongType, "\"avatar\" is not an object");
            return std::nullopt;
        }
        if (!ReadOptionalString(*avatar, "name", user.avatar.name, error) ||
            !ReadOptionalString(*avatar, "portrait", user.avatar.portrait, error)) {
            return std::nullopt;
        }
    }
    return user;
}

}  // namespace Sarvolix
