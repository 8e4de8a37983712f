#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "AFLexer.h"
#include "AFParser.h"

namespace Quorvel::AdvancedFormat {

// One template read by the generated lexer and parser with the runtime's default error recovery.
// Syntax errors are repaired, not reported; the tree lives as long as this object.
class AFSyntaxTree {
public:
    // Nothing when the template opens more than AFCompiler::kMaxNesting rules at once: deeper input stops
    // the parse before the stack runs out, and `error` says so.
    static std::unique_ptr<AFSyntaxTree> Parse(std::string_view format, std::string& error);

    Generated::AFParser::RootContext& Root() const { return *root_; }

    AFSyntaxTree(const AFSyntaxTree&) = delete;
    AFSyntaxTree& operator=(const AFSyntaxTree&) = delete;
    ~AFSyntaxTree();

private:
    AFSyntaxTree() = default;

    std::unique_ptr<antlr4::CharStream> input_;
    std::unique_ptr<Generated::AFLexer> lexer_;
    std::unique_ptr<antlr4::CommonTokenStream> tokens_;
    std::unique_ptr<Generated::AFParser> parser_;
    Generated::AFParser::RootContext* root_ = nullptr;
};

}  // namespace Quorvel::AdvancedFormat
