#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "AFParser.h"
#include "game/localisation/AFArgument.h"

namespace Quorvel::AdvancedFormat {

// A compiled group or template: a constant text, or a getter when it depends on its arguments.
struct AFCompiledText {
    std::optional<std::string> constant;
    AFGetter getter;
};

// A compiled expression: a constant, or a function of the arguments.
struct AFCompiledNumber {
    std::optional<float> constant;
    std::function<float(AFArguments)> evaluate;
};

// Turns a parsed template into its constant text or getter, folding what does not depend on the
// arguments. Parts the parser could not read at all add nothing (a template) or count as 0 (an
// operand), so a repaired syntax error never fails; an unknown name or an unreadable number does.
class AFTreeCompiler {
public:
    explicit AFTreeCompiler(std::span<const std::string> names);

    std::optional<AFCompiledText> CompileRoot(Generated::AFParser::RootContext& root);

    // Why the last compile failed.
    const std::string& Error() const { return error_; }

private:
    std::optional<AFCompiledText> CompileGroup(Generated::AFParser::GroupContext* group, std::size_t depth);
    std::optional<AFCompiledText> CompileTemplate(Generated::AFParser::Template_Context& node,
                                                  std::size_t depth);
    std::optional<AFCompiledText> CompileSubstitution(antlr4::tree::TerminalNode& id);
    std::optional<AFCompiledText> CompileCondition(Generated::AFParser::Template_Context& node,
                                                   std::size_t depth);
    std::optional<AFCompiledNumber> CompileExpression(Generated::AFParser::ExprContext* expr,
                                                      std::size_t depth);
    std::optional<AFCompiledNumber> CompileBinary(Generated::AFParser::ExprContext& expr, std::size_t depth);
    std::optional<std::size_t> IndexOf(antlr4::tree::TerminalNode& id);
    bool Fail(std::string message);

    std::unordered_map<std::string, std::size_t> index_;
    std::string error_;
};

}  // namespace Quorvel::AdvancedFormat
