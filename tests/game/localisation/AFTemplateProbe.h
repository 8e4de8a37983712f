#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/localisation/AFArgument.h"
#include "game/localisation/AFCompiler.h"

namespace aftest {

// The outcome of compiling one template and, when it compiled to a getter, calling it once.
struct Outcome {
    bool compiled = false;
    bool constant = false;
    std::string text;
    std::string error;
};

inline Outcome CompileAndRender(std::string_view format, const std::vector<std::string>& names,
                                const std::vector<Quorvel::AdvancedFormat::AFArgument>& args = {}) {
    Outcome out;
    std::optional<std::string> result;
    Quorvel::AdvancedFormat::AFGetter getter;
    out.compiled = Quorvel::AdvancedFormat::AFCompiler::Compile(format, names, result, getter, &out.error);
    out.constant = result.has_value();
    if (result)
        out.text = *result;
    else if (getter)
        out.text = getter(args);
    return out;
}

}  // namespace aftest
