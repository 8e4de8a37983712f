#pragma once

#include <string>

// Formats a number for a text widget by a pattern from scene data:
// - "" : the plain form (42, 3.5, -0.25);
// - a letter and an optional precision (0 to 99): "F2" fixed decimals (default 2), "N0" fixed with
//   thousands separators, "D5" a whole number padded with zeros, "P1" a percentage ("12.5 %");
// - otherwise a picture: '0' a digit always shown, '#' a digit shown when it matters, '.' the
//   decimal point, ',' anywhere in the whole part groups thousands; text around the digits is kept
//   ("#,##0.0 pts").
// Rounding takes the shortest decimal form of the value and rounds halves away from zero, so 2.5
// gives "3" with "F0". NaN and infinities read "NaN", "Infinity" and "-Infinity".
std::string NWFormatNumber(float value, const std::string& pattern);
std::string NWFormatNumber(int value, const std::string& pattern);
