#include "game/accountservice/ReplyRecords.h"

#include "engine/content/JsonRecord.h"

namespace Sarvolix {
namespace {

using Json = nlohmann::json;

// The envelope as it travels: a missing or null code must be told apart from 0, a null msg is none.
struct WireMsg {
    std::optional<std::int32_t> code;
    std::optional<std::string> msg;
};
template <class Visit>
void JsonFields(Visit& visit, WireMsg& record) {
    visit("code", record.code);
    visit("msg", record.msg);
}

bool Fail(ReplyError& error, ReplyProblem problem, std::string text) {
    error.problem = problem;
    error.text = std::move(text);
    return false;
}

// Parses here rather than in ReadJsonRecord: the parser's own messages quote the text around the
// fault, which may be a secret, so only the position is kept.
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

// Field faults name the field and the fault, never the value.
template <class T>
bool ReadFields(const Json& document, const char* what, T& record, ReplyError& error) {
    std::string problem;
    const engine::content::JsonReadLimits limits{kMaxReplyBytes, 64};
    engine::content::jsonrecord::ReadState state(limits, problem);
    engine::content::jsonrecord::ReadValue(document, record, state);
    if (state.Failed())
        return Fail(error, ReplyProblem::WrongType, std::string(what) + ": " + problem);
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
    WireMsg wire;
    if (!ParseObject(body, "the reply", document, error) || !ReadFields(document, "the reply", wire, error))
        return std::nullopt;
    if (!wire.code) {
        Fail(error, ReplyProblem::MissingCode, "the reply has no \"code\"");
        return std::nullopt;
    }
    return HttpMsg{*wire.code, wire.msg.value_or(std::string())};
}

std::optional<UserInfo> ReadUserInfo(std::string_view text, ReplyError& error) {
    Json document;
    UserInfo user;
    if (!ParseObject(text, "the user record", document, error) ||
        !ReadFields(document, "the user record", user, error)) {
        return std::nullopt;
    }
    return user;
}

}  // namespace Sarvolix
