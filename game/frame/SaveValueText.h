#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text forms in which the save store keeps typed values, and their lenient readers.

// "True" or "False".
std::string FormatBool(bool value);
// "true" or "false" in any letter case, blanks around allowed.
std::optional<bool> ParseBool(std::string_view text);

std::string FormatInt(int value);
// Decimal digits with an optional sign, blanks around allowed; nothing when it does not fit an int.
std::optional<int> ParseInt(std::string_view text);

// The shortest text that reads back to the same float: 3.5 gives "3.5", 1 gives "1".
std::string FormatFloat(float value);
// A decimal or exponent form with an optional sign, "inf", "infinity" or "nan"; blanks around allowed.
std::optional<float> ParseFloat(std::string_view text);
