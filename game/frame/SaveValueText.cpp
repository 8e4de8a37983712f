/*
 * Writes bools, ints and floats as short text and reads them back, giving no value when the text
 * does not match. Numbers go through std::to_chars and std::from_chars, which ignore the locale,
 * so a device that uses decimal commas stores the same text. The readers trim blanks before they
 * compare or convert.
 */
#include "game/frame/SaveValueText.h"

#include <charconv>
#include <system_error>

#include "engine/core/Text.h"

namespace {

// Only text is folded, and only its ASCII letters; lower must already be in lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

// from_chars takes a minus sign but no plus sign.
std::string_view DropPlus(std::string_view text) {
    // The second character is checked because "+-5" would otherwise become "-5" and be accepted. A
    // lone "+" is kept and then fails to parse.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
        text.remove_prefix(1);
    return text;
}

template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    text = DropPlus(engine::TrimBlanks(text));
    if (text.empty())
        return std::nullopt;
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so without the end check "12abc"
    // would read as 12.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

template <typename T>
std::string FormatNumber(T value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc())
        return {};
    return std::string(buffer, end);
}

}  // namespace

std::string FormatBool(bool value) {
    return value ? "True" : "False";
}

std::optional<bool> ParseBool(std::string_view text) {
    text = engine::TrimBlanks(text);
    if (EqualsIgnoringCase(text, "true"))
        return true;
    if (EqualsIgnoringCase(text, "false"))
        return false;
    return std::nullopt;
}

std::string FormatInt(int value) {
    return FormatNumber(value);
}

std::optional<int> ParseInt(std::string_view text) {
    return ParseNumber<int>(text);
}

std::string FormatFloat(float value) {
    return FormatNumber(value);
}

std::optional<float> ParseFloat(std::string_view text) {
    return ParseNumber<float>(text);
}
