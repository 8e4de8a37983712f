#pragma once

#include <string>

namespace Sarvolix {

// The bodies of the account requests. ToJson writes a JSON object whose keys are the field names in
// field order, every value a string; text that is not valid UTF-8 is sent with U+FFFD in its place.
struct InsensitiveLoginData {
    std::string email;
    std::string token;
    std::string ToJson() const;
};

struct CheckEmailData {
    std::string email;
    std::string ToJson() const;
};

struct LoginWithPasswordData {
    std::string email;
    std::string password;
    std::string ToJson() const;
};

struct LoginWithCodeData {
    std::string email;
    std::string code;
    std::string ToJson() const;
};

struct RegisterData {
    std::string email;
    std::string password;
    std::string code;
    std::string ToJson() const;
};

// A request for an e-mail code; transaction is one of Transactions.
struct SendEmailData {
    std::string email;
    std::string transaction;
    std::string ToJson() const;
};

struct SafetyCheckData {
    std::string email;
    std::string transaction;
    std::string code;
    std::string ToJson() const;
};

// code is the safety-check code that check_code accepted; newEmailCode was sent to newEmail.
struct ChangeEmailData {
    std::string code;
    std::string newEmail;
    std::string newEmailCode;
    std::string ToJson() const;
};

struct ChangePasswordData {
    std::string code;
    std::string newPassword;
    std::string ToJson() const;
};

struct CancellationData {
    std::string code;
    std::string ToJson() const;
};

}  // namespace Sarvolix
