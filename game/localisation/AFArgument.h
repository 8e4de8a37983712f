#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace Quorvel::AdvancedFormat {

// One argument object handed to a compiled locale template (or to a positional locale format).
// A default-constructed argument is absent, as a null object is.
class AFArgument {
public:
    // Something that is neither a number, a boolean nor a text: it shows its text form and counts as 1.
    struct Object {
        std::string text;
    };

    AFArgument() = default;
    AFArgument(bool value) : value_(value) {}
    template <std::signed_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) AFArgument(T value)
        : value_(static_cast<std::int64_t>(value)) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) AFArgument(T value)
        : value_(static_cast<std::uint64_t>(value)) {}
    AFArgument(float value) : value_(value) {}
    AFArgument(double value) : value_(value) {}
    AFArgument(std::string value) : value_(std::move(value)) {}
    AFArgument(std::string_view value) : value_(std::string(value)) {}
    AFArgument(const char* value) : value_(std::string(value ? value : "")) {}
    AFArgument(Object value) : value_(std::move(value)) {}

    bool IsAbsent() const { return std::holds_alternative<std::monostate>(value_); }

    // The default text form: integers in decimal, reals in their shortest exact form ("1.5", "3"),
    // booleans "True" or "False", texts unchanged, an absent argument the empty text.
    std::string ToText() const;

    // The value in a condition: a number itself, a boolean 1 or 0, a text that reads as a number that
    // number, any other text 0 when empty and 1 otherwise, an absent argument 0, any other object 1.
    float ToNumber() const;

private:
    std::variant<std::monostate, bool, std::int64_t, std::uint64_t, float, double, std::string, Object>
        value_;
};

using AFArguments = std::span<const AFArgument>;

// A compiled template that depends on its arguments. Argument i is the one named at position i.
using AFGetter = std::function<std::string(AFArguments)>;

}  // namespace Quorvel::AdvancedFormat
