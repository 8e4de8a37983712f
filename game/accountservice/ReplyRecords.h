#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Sarvolix {

// The envelope of every reply: code 0 is success; msg is a text to show, or after a login or a
// registration the UserInfo record as JSON text.
struct HttpMsg {
    std::int32_t code = 0;
    std::string msg;
};

struct Avatar {
    std::string name;
    std::string portrait;
};
template <class Visit>
void JsonFields(Visit& visit, Avatar& record) {
    visit("name", record.name);
    visit("portrait", record.portrait);
}

struct UserInfo {
    std::string token;
    std::string email;
    Avatar avatar;
};
template <class Visit>
void JsonFields(Visit& visit, UserInfo& record) {
    visit("token", record.token);
    visit("email", record.email);
    visit("avatar", record.avatar);
}

// Replies are small; anything longer is refused before it is parsed.
inline constexpr std::size_t kMaxReplyBytes = 64 * 1024;

enum class ReplyProblem {
    None,
    Empty,
    TooLarge,
    NotJson,
    NotObject,
    MissingCode,
    WrongType,
};

const char* ReplyProblemName(ReplyProblem problem);

// Why a reply could not be read. The text names the fault and the field, never the reply's content,
// so it may be logged.
struct ReplyError {
    ReplyProblem problem = ReplyProblem::None;
    std::string text;
};

// Reads the envelope of a reply body. "code" must be an integer in the 32-bit range; "msg" must be a
// string, and reads as empty when missing or null. Nothing on any fault, with error saying which.
std::optional<HttpMsg> ReadHttpMsg(std::string_view body, ReplyError& error);

// Reads the user record held in a successful login's msg. Each field must be a string (the avatar an
// object of strings) when present; a missing one reads as empty.
std::optional<UserInfo> ReadUserInfo(std::string_view text, ReplyError& error);

}  // namespace Sarvolix
