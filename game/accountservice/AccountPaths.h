#pragma once

#include <array>
#include <string_view>

namespace Sarvolix {

// The account service's operations, each a POST below its base address.
namespace AccountPaths {
inline constexpr std::string_view kInsensitiveLogin = "/account/Insensitive_login";
inline constexpr std::string_view kCheckEmail = "/account/check_email";
inline constexpr std::string_view kLogin = "/account/login";
inline constexpr std::string_view kRegister = "/account/register";
inline constexpr std::string_view kSendEmail = "/account/send_email";
inline constexpr std::string_view kCheckCode = "/account/user/check_code";
inline constexpr std::string_view kChangeEmail = "/account/user/change_email";
inline constexpr std::string_view kChangePassword = "/account/user/change_password";
inline constexpr std::string_view kCancellation = "/account/user/cancellation";

inline constexpr std::array<std::string_view, 9> kAll = {
    kInsensitiveLogin, kCheckEmail,  kLogin,          kRegister,     kSendEmail,
    kCheckCode,        kChangeEmail, kChangePassword, kCancellation,
};
}  // namespace AccountPaths

// What an e-mail code is for, the "transaction" of a code request.
namespace Transactions {
inline constexpr std::string_view kLogin = "login";
inline constexpr std::string_view kRegister = "register";
inline constexpr std::string_view kChangeEmail = "change_email";
inline constexpr std::string_view kChangePassword = "change_password";
inline constexpr std::string_view kCancellation = "cancellation";
}  // namespace Transactions

// Pages of the service's site, below the same base address.
namespace AccountPages {
inline constexpr std::string_view kPrivacyPolicy = "/static/privacy-policy.html";
inline constexpr std::string_view kCancellationPolicy = "/static/cancellation-policy.html";
}  // namespace AccountPages

}  // namespace Sarvolix
