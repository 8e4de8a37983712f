#pragma once

#include <string>
#include <string_view>

namespace standin {

// Addresses compare without ASCII case, as the service treats them.
bool SameAddress(std::string_view a, std::string_view b);
std::string LowerAscii(std::string_view text);

// A plausible address: local part, "@", a dotted domain whose last label has 2 to 14 letters.
bool IsEmailAddress(std::string_view text);

// 7 to 24 characters with at least one lower-case letter, one upper-case letter and one digit.
bool IsStrongPassword(std::string_view text);

}  // namespace standin
