/*
 * Runs a template through length check, parser and tree compiler, each of which can end the run
 * with an error text, and hands back either a finished text or a function of the arguments.
 */
#include "game/localisation/AFCompiler.h"

#include <memory>

#include "game/localisation/AFSyntaxTree.h"
#include "game/localisation/AFTreeCompiler.h"

namespace Quorvel::AdvancedFormat {

std::string AFCompiler::NestingError() {
    return "template nested more than " + std::to_string(kMaxNesting) + " levels deep";
}

bool AFCompiler::Compile(std::string_view format, std::span<const std::string> args,
                         std::optional<std::string>& result, AFGetter& resultGetter, std::string* error) {
    // Cleared before anything can fail, so no failure path leaves a stale value from an earlier
    // call.
    result.reset();
    resultGetter = nullptr;
    // The message is dropped when the caller passed no error; a successful run leaves the caller's
    // error text untouched.
    auto fail = [&](std::string message) {
        if (error)
            *error = std::move(message);
        return false;
    };
    if (format.empty()) {
        result.emplace();
        return true;
    }
    if (format.size() > kMaxFormatLength)
        return fail("template longer than " + std::to_string(kMaxFormatLength) + " bytes");

    std::string parseError;
    std::unique_ptr<AFSyntaxTree> tree = AFSyntaxTree::Parse(format, parseError);
    if (!tree)
        return fail(std::move(parseError));

    AFTreeCompiler compiler(args);
    std::optional<AFCompiledText> compiled = compiler.CompileRoot(tree->Root());
    if (!compiled)
        return fail(compiler.Error());
    if (compiled->constant)
        result = std::move(compiled->constant);
    else
        resultGetter = std::move(compiled->getter);
    return true;
}

}  // namespace Quorvel::AdvancedFormat
