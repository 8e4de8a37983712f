/*
 * Compiles a template made of fuzzer bytes against a short list of names, then renders it with
 * random arguments and checks what comes out. A compile ends in one of three ways: refused with an
 * error, a fixed text, or a getter that builds the text from arguments. The checks follow that
 * split, and a second compile of the same template has to reach the same outcome.
 */
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Utf8.h"
#include "fuzz/FuzzContract.h"
#include "game/localisation/AFArgument.h"
#include "game/localisation/AFCompiler.h"

using engine::fuzz::Require;
using Quorvel::AdvancedFormat::AFArgument;
using Quorvel::AdvancedFormat::AFCompiler;
using Quorvel::AdvancedFormat::AFGetter;

namespace {

// The names the seeds use, so that mutated templates keep referring to known arguments.
const char* const kNames[] = {"n", "m", "name", "count", "x", "", " n"};

// The number drawn picks the constructor, so each kind of argument gets its turn; 7 falls to the
// default case. An input that has run out of bytes draws 0 and gives the empty argument.
AFArgument ReadArgument(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0:
            return AFArgument();
        case 1:
            return AFArgument(in.ConsumeIntegral<std::int64_t>());
        case 2:
            return AFArgument(in.ConsumeFloatingPoint<float>());
        case 3:
            return AFArgument(in.ConsumeBool());
        case 4:
            return AFArgument(in.PickValueInArray({"", "0", "12.5", "abc", " 3 ", "1e50", "數量"}));
        case 5:
            return AFArgument(in.ConsumeFloatingPoint<double>());
        case 6:
            return AFArgument(AFArgument::Object{"object"});
        default:
            return AFArgument(in.ConsumeIntegral<std::uint64_t>());
    }
}

bool IsValidUtf8(std::string_view text) {
    return engine::ReplaceInvalidUtf8(text) == text;
}

bool HasTemplateCharacters(std::string_view text) {
    return text.find_first_of("{};\\") != std::string_view::npos;
}

}  // namespace

// The template comes first and the names and arguments are read from the end, so a template file is a
// good seed as it stands.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    std::vector<std::string> names;
    for (int count = in.ConsumeIntegralInRange(0, 4); count > 0; --count)
        names.emplace_back(in.PickValueInArray(kNames));
    std::vector<AFArgument> args;
    // Drawn apart from the number of names, so a getter may get fewer or more arguments than the
    // template has names, such as four names and no arguments.
    for (int count = in.ConsumeIntegralInRange(0, 5); count > 0; --count)
        args.push_back(ReadArgument(in));
    const std::string format = in.ConsumeRemainingBytesAsString();

    std::optional<std::string> result;
    AFGetter getter;
    std::string error;
    const bool compiled = AFCompiler::Compile(format, names, result, getter, &error);
    if (!compiled) {
        Require(!result && !getter, "a failed compile gives neither a text nor a getter");
        Require(!error.empty(), "a failed compile says why");
        return 0;
    }
    Require(result.has_value() != static_cast<bool>(getter), "a compile gives a text or a getter");
    Require(format.size() <= AFCompiler::kMaxFormatLength, "an overlong template is refused");
    // Comparing the optional itself also fails when it is empty, so a template without markup may
    // not end up as a getter.
    if (!HasTemplateCharacters(format))
        Require(result == engine::ReplaceInvalidUtf8(format), "a template without markup is its own text");

    const std::string text = result ? *result : getter(args);
    Require(IsValidUtf8(text), "the output is valid UTF-8");
    if (getter) {
        Require(getter(args) == text, "a getter gives the same text for the same arguments");
        getter({});
    }

    std::optional<std::string> againResult;
    AFGetter againGetter;
    Require(AFCompiler::Compile(format, names, againResult, againGetter),
            "a template compiles the same twice");
    // The getter is called only when the second compile gave no text; the first comparison has
    // then shown that the first gave none either.
    Require(againResult == result && (againResult || againGetter(args) == text),
            "compiling is deterministic");
    return 0;
}
