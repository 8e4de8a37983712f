/*
 * Turns each request record into the JSON text of its request body. The ToJson methods all work
 * alike: WriteJsonRecord goes by the JsonFields overload for the record's type, so a field not
 * listed there does not reach the body. Defining them here keeps the JSON header out of
 * RequestRecords.h.
 */
#include "game/accountservice/RequestRecords.h"

#include "engine/content/JsonRecord.h"

namespace Sarvolix {

std::string InsensitiveLoginData::ToJson() const {
    return engine::content::WriteJsonRecord(*this);
}
std::string CheckEmailData::ToJson() const {
    return engine::content::WriteJsonRecord(*this);
}
std::string LoginWithPasswordData::ToJson() const {
    return engine::content::WriteJsonRecord(*this);
}
std::string LoginWithCodeData::ToJson() const {
    return engine::content::WriteJsonRecord(*this);
}
std::string RegisterData::ToJson() const {
    return engine::content::WriteJsonRecord(*this);
}
std::string SendEmailData::ToJson() const {
    return engine::content::WriteJsonRecord(*this);
}
std::string SafetyCheckData::ToJson() const {
    return engine::content::WriteJsonRecord(*this);
}
std::string ChangeEmailData::ToJson() const {
    return engine::content::WriteJsonRecord(*this);
}
std::string ChangePasswordData::ToJson() const {
    return engine::content::WriteJsonRecord(*this);
}
// The code is written as a JSON string, so "0042" keeps its leading zeros.
std::string CancellationData::ToJson() const {
    return engine::content::WriteJsonRecord(*this);
}

}  // namespace Sarvolix
