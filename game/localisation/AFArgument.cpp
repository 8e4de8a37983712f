/*
 * Gives a template argument its two readings, as text and as a single-precision number. Both visit
 * the same variant with one lambda per alternative, so a new alternative needs a branch in each.
 */
#include "game/localisation/AFArgument.h"

#include <charconv>
#include <system_error>

#include "game/frame/SaveValueText.h"

namespace Quorvel::AdvancedFormat {
namespace {

template <typename T>
std::string ShortestText(T value) {
    // Roomy enough for the longest 64-bit integer (20 characters) and the longest shortest-form
    // double (24).
    char buffer[40];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the text is cut at the returned end pointer.
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

// Merges the lambdas into one callable whose overloads std::visit chooses between by the type
// held.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

std::string AFArgument::ToText() const {
    return std::visit(Overloaded{
                          [](std::monostate) { return std::string(); },
                          [](bool b) { return FormatBool(b); },
                          [](std::int64_t i) { return ShortestText(i); },
                          [](std::uint64_t u) { return ShortestText(u); },
                          [](float f) { return FormatFloat(f); },
                          [](double d) { return ShortestText(d); },
                          [](const std::string& s) { return s; },
                          [](const Object& o) { return o.text; },
                      },
                      value_);
}

float AFArgument::ToNumber() const {
    return std::visit(Overloaded{
                          [](std::monostate) { return 0.0f; },
                          [](bool b) { return b ? 1.0f : 0.0f; },
                          [](std::int64_t i) { return static_cast<float>(i); },
                          [](std::uint64_t u) { return static_cast<float>(u); },
                          [](float f) { return f; },
                          [](double d) { return static_cast<float>(d); },
                          [](const std::string& s) {
                              // Parsing goes first, so "0" counts as 0 although it is not empty,
                              // while "abc" counts as 1.
                              if (std::optional<float> number = ParseFloat(s))
                                  return *number;
                              return s.empty() ? 0.0f : 1.0f;
                          },
                          [](const Object&) { return 1.0f; },
                      },
                      value_);
}

}  // namespace Quorvel::AdvancedFormat
