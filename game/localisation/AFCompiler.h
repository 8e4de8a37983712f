#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/localisation/AFArgument.h"

namespace Quorvel::AdvancedFormat {

// Compiles AF templates: plain text with escapes ("\{", "\}", "\;", "\\", "{NL}", "{+}"), named
// substitutions "{name}" and conditions "{expr?then;else}" over single-precision expressions.
// Templates come from downloaded locale files, so any input is safe to compile; main thread only.
class AFCompiler {
public:
    // Longer templates are refused rather than read; a locale text is far shorter.
    static constexpr std::size_t kMaxFormatLength = 64 * 1024;
    // How deep groups, templates and expressions may nest (a chain of operators nests as deep as it is
    // long); deeper templates are refused before the stack could run out.
    static constexpr std::size_t kMaxNesting = 200;

    // True with either a constant `result` or a `resultGetter` (the other left empty). False, with both
    // empty, when the template names an argument that `args` lacks, holds a number that does not fit a
    // float, or is too long or too deeply nested to read; `error` (when given) then says why. Syntax
    // errors never fail: the parser repairs them and the repaired template is compiled.
    static bool Compile(std::string_view format, std::span<const std::string> args,
                        std::optional<std::string>& result, AFGetter& resultGetter,
                        std::string* error = nullptr);

    // The error of a template nested deeper than kMaxNesting.
    static std::string NestingError();
};

}  // namespace Quorvel::AdvancedFormat
