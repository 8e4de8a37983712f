#include "game/accountservice/RequestRecords.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <utility>

namespace Sarvolix {
namespace {

using Field = std::pair<const char*, const std::string&>;

std::string ObjectText(std::initializer_list<Field> fields) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [name, value] : fields)
        object[name] = value;
    // Typed text may hold broken UTF-8; replacing it keeps the request well-formed instead of throwing.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string InsensitiveLoginData::ToJson() const {
    return ObjectText({{"email", email}, {"token", token}});
}
std::string CheckEmailData::ToJson() const {
    return ObjectText({{"email", email}});
}
std::string LoginWithPasswordData::ToJson() const {
    return ObjectText({{"email", email}, {"password", password}});
}
std::string LoginWithCodeData::ToJson() const {
    return ObjectText({{"email", email}, {"code", code}});
}
std::string RegisterData::ToJson() const {
    return ObjectText({{"email", email}, {"password", password}, {"code", code}});
}
std::string SendEmailData::ToJson() const {
    return ObjectText({{"email", email}, {"transaction", transaction}});
}
std::string SafetyCheckData::ToJson() const {
    return ObjectText({{"email", email}, {"transaction", transaction}, {"code", code}});
}
std::string ChangeEmailData::ToJson() const {
    return ObjectText({{"code", code}, {"newEmail", newEmail}, {"newEmailCode", newEmailCode}});
}
std::string ChangePasswordData::ToJson() const {
    return ObjectText({{"code", code}, {"newPassword", newPassword}});
}
std::string CancellationData::ToJson() const {
    return ObjectText({{"code", code}});
}

}  // namespace Sarvolix
