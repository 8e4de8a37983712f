#pragma once

#include <string>

namespace Sarvolix {

// The bodies of the account requests. ToJson writes a JSON object whose keys are the field names in
// field order, every value a string; text that is not valid UTF-8 is sent with U+FFFD in its place.
// Each record lists its fields once, in JsonFields (the engine's JSON record mapping).
struct InsensitiveLoginData {
    std::string email;
    std::string token;
    std::string ToJson() const;
};
template <class Visit>
void JsonFields(Visit& visit, InsensitiveLoginData& record) {
    visit("email", record.email);
    visit("token", record.token);
}

struct CheckEmailData {
    std::string email;
    std::string ToJson() const;
};
template <class Visit>
void JsonFields(Visit& visit, CheckEmailData& record) {
    visit("email", record.email);
}

struct LoginWithPasswordData {
    std::string email;
    std::string password;
    std::string ToJson() const;
};
template <class Visit>
void JsonFields(Visit& visit, LoginWithPasswordData& record) {
    visit("email", record.email);
    visit("password", record.password);
}

struct LoginWithCodeData {
    std::string email;
    std::string code;
    std::string ToJson() const;
};
template <class Visit>
void JsonFields(Visit& visit, LoginWithCodeData& record) {
    visit("email", record.email);
    visit("code", record.code);
}

struct RegisterData {
    std::string email;
    std::string password;
    std::string code;
    std::string ToJson() const;
};
template <class Visit>
void JsonFields(Visit& visit, RegisterData& record) {
    visit("email", record.email);
    visit("password", record.password);
    visit("code", record.code);
}

// A request for an e-mail code; transaction is one of Transactions.
struct SendEmailData {
    std::string email;
    std::string transaction;
    std::string ToJson() const;
};
template <class Visit>
void JsonFields(Visit& visit, SendEmailData& record) {
    visit("email", record.email);
    visit("transaction", record.transaction);
}

struct SafetyCheckData {
    std::string email;
    std::string transaction;
    std::string code;
    std::string ToJson() const;
};
template <class Visit>
void JsonFields(Visit& visit, SafetyCheckData& record) {
    visit("email", record.email);
    visit("transaction", record.transaction);
    visit("code", record.code);
}

// code is the safety-check code that check_code accepted; newEmailCode was sent to newEmail.
struct ChangeEmailData {
    std::string code;
    std::string newEmail;
    std::string newEmailCode;
    std::string ToJson() const;
};
template <class Visit>
void JsonFields(Visit& visit, ChangeEmailData& record) {
    visit("code", record.code);
    visit("newEmail", record.newEmail);
    visit("newEmailCode", record.newEmailCode);
}

struct ChangePasswordData {
    std::string code;
    std::string newPassword;
    std::string ToJson() const;
};
template <class Visit>
void JsonFields(Visit& visit, ChangePasswordData& record) {
    visit("code", record.code);
    visit("newPassword", record.newPassword);
}

struct CancellationData {
    std::string code;
    std::string ToJson() const;
};
template <class Visit>
void JsonFields(Visit& visit, CancellationData& record) {
    visit("code", record.code);
}

}  // namespace Sarvolix
