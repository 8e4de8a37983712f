#pragma once

#include <optional>
#include <string>
#include <vector>

// Result codes of the value-returning message operations.
struct NWResult {
    static constexpr int Handled = -1;
    static constexpr const char* HandledText = "-1";
};

// Which part of a dotted message a component did not understand; the number is the warning's
// and, for most numeric sends, the result.
enum class NWUnexpected { FirstPart = 1, LaterPart = 3 };

// Splits at every separator, keeping empty parts ("a..b" gives "a", "", "b"; "" gives one empty part).
std::vector<std::string> NWSplitMessage(const std::string& message, char separator = '.');

// The warning text "Unexpected message `" + message + "` (n)".
std::string NWUnexpectedWarning(const std::string& message, NWUnexpected part);

// Logs that warning and answers its number.
int NWWarnUnexpected(const std::string& message, NWUnexpected part);

// The index of an axis part: "x" 0, "y" 1 and, when three axes are allowed, "z" 2.
std::optional<int> NWAxisIndex(const std::string& part, int axes);

// Scene data can hand a NaN or an infinity to a writer; such values would poison a layout or a
// transform, so they are refused with a warning. True when the value may be used.
bool NWAcceptValue(const std::string& message, float value);
