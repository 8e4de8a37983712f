/*
 * Walks the ANTLR parse tree of one template and turns it into a constant string or a closure over
 * the arguments. CompileRoot starts at depth 0; groups, templates and expressions then recurse
 * into each other with a growing depth, which CompileGroup and CompileExpression check. Results
 * travel upwards, and a parent whose parts are constant is folded into a constant itself. A
 * failure is recorded in error_ and passes up as an empty optional. The closures hold indexes,
 * values and other closures, not tree nodes, so they do not need the tree or the compiler later.
 */
#include "game/localisation/AFTreeCompiler.h"

#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "game/frame/SaveValueText.h"
#include "game/localisation/AFCompiler.h"

namespace Quorvel::AdvancedFormat {
namespace {

using Generated::AFParser;

// A rule node is no terminal and gives INVALID_TYPE, which lands in the default case of the
// switches that use this.
std::size_t TokenType(antlr4::tree::ParseTree* node) {
    auto* terminal = dynamic_cast<antlr4::tree::TerminalNode*>(node);
    return terminal ? terminal->getSymbol()->getType() : antlr4::Token::INVALID_TYPE;
}

// Appends to the caller's buffer instead of returning a string, so neighbouring texts and folded
// templates run together in one piece.
void AppendText(AFParser::TextContext& text, std::string& buffer) {
    for (AFParser::Text_elementContext* element : text.text_element()) {
        if (element->children.empty())
            continue;
        auto* terminal = dynamic_cast<antlr4::tree::TerminalNode*>(element->children.front());
        // An ErrorNode is also a TerminalNode, so the first cast lets it through; the second keeps
        // tokens the parser rejected out of the text.
        if (!terminal || dynamic_cast<antlr4::tree::ErrorNode*>(terminal))
            continue;
        switch (terminal->getSymbol()->getType()) {
            case AFParser::PlainText:
                buffer += terminal->getText();
                break;
            case AFParser::NL:
                buffer += '\n';
                break;
            case AFParser::ADD:
                buffer += '+';
                break;
            // Escapes add the bare character, not the token's own text.
            case AFParser::EscapeLC:
                buffer += '{';
                break;
            case AFParser::EscapeRC:
                buffer += '}';
                break;
            case AFParser::EscapeSemicolon:
                buffer += ';';
                break;
            case AFParser::EscapeBackslash:
                buffer += '\\';
                break;
            default:
                break;
        }
    }
}

// Exactly one side must be usable: without a constant the getter is called, and an empty
// std::function would throw.
std::string Render(const AFCompiledText& text, AFArguments args) {
    return text.constant ? *text.constant : text.getter(args);
}

// A literal too small for a float reads as zero, as a decimal reader rounds it; one too large is unreadable.
std::optional<float> ReadNumberLiteral(std::string_view literal) {
    // What follows runs only for a literal ParseFloat refuses, and tells a value too small from
    // one too large.
    if (std::optional<float> value = ParseFloat(literal))
        return value;
    const bool negative = literal.starts_with('-');
    const std::string_view digits = literal.substr(negative ? 1 : 0);
    // With no dot, find gives npos and all digits are the whole part. "0." with fifty zeros and a
    // 1 has the whole part "0" and reads as zero; a 1 with forty zeros has a non-zero digit there
    // and is refused.
    const std::string_view wholePart = digits.substr(0, digits.find('.'));
    if (wholePart.find_first_not_of('0') != std::string_view::npos)
        return std::nullopt;
    return negative ? -0.0f : 0.0f;
}

AFCompiledText Constant(std::string text) {
    return {std::move(text), {}};
}

AFCompiledNumber Constant(float value) {
    return {value, {}};
}

float Truth(bool value) {
    return value ? 1.0f : 0.0f;
}

using BinaryOperation = float (*)(float, float);

// The lambdas capture nothing, so they convert to plain function pointers that closures can copy
// cheaply. Null means the token is no known operator.
BinaryOperation OperationOf(std::size_t tokenType) {
    switch (tokenType) {
        case AFParser::LTOp:
            return [](float l, float r) { return Truth(l < r); };
        case AFParser::GTOp:
            return [](float l, float r) { return Truth(l > r); };
        case AFParser::LEOp:
            return [](float l, float r) { return Truth(l <= r); };
        case AFParser::GEOp:
            return [](float l, float r) { return Truth(l >= r); };
        case AFParser::EquOp:
            return [](float l, float r) { return Truth(l == r); };
        case AFParser::NEqOp:
            return [](float l, float r) { return Truth(l != r); };
        case AFParser::AndOp:
            // Yields 1 or 0, not an operand: 3 and 2 give 1. Both values are already computed
            // here, so nothing is short-circuited.
            return [](float l, float r) { return Truth(l != 0 && r != 0); };
        case AFParser::OrOp:
            return [](float l, float r) { return Truth(l != 0 || r != 0); };
        default:
            return nullptr;
    }
}

}  // namespace

// The names are copied into the index, so the span need not outlive the call. For a, b, a the
// index holds a at 0 and b at 1, because emplace leaves an existing key alone.
AFTreeCompiler::AFTreeCompiler(std::span<const std::string> names) {
    // A name listed twice refers to its first position.
    for (std::size_t i = 0; i < names.size(); ++i)
        index_.emplace(names[i], i);
}

// Only the first message is kept until CompileRoot clears it.
bool AFTreeCompiler::Fail(std::string message) {
    if (error_.empty())
        error_ = std::move(message);
    return false;
}

std::optional<AFCompiledText> AFTreeCompiler::CompileRoot(AFParser::RootContext& root) {
    // Clearing lets one compiler serve several trees; otherwise Fail would keep the message of an
    // earlier one.
    error_.clear();
    AFParser::GroupContext* group = root.group();
    if (!group)
        return Constant(std::string());
    return CompileGroup(group, 0);
}

// Collects constant text in a buffer and cuts it into a piece only when a getter follows. The text
// "Hi ", a name and "!" become three pieces, while a group without getters becomes a single
// constant. A null group, such as an absent branch of a condition, is the empty text.
std::optional<AFCompiledText> AFTreeCompiler::CompileGroup(AFParser::GroupContext* group, std::size_t depth) {
    if (!group)
        return Constant(std::string());
    // Bounds the recursion before it goes deeper; a depth equal to the limit still passes.
    if (depth > AFCompiler::kMaxNesting) {
        Fail(AFCompiler::NestingError());
        return std::nullopt;
    }
    std::string buffer;
    std::vector<std::variant<std::string, AFGetter>> pieces;
    bool dependsOnArguments = false;
    for (AFParser::Group_elementContext* element : group->group_element()) {
        if (AFParser::TextContext* text = element->text()) {
            AppendText(*text, buffer);
            continue;
        }
        AFParser::Template_Context* node = element->template_();
        if (!node)
            continue;
        std::optional<AFCompiledText> compiled = CompileTemplate(*node, depth + 1);
        if (!compiled)
            return std::nullopt;
        if (compiled->constant) {
            buffer += *compiled->constant;
            continue;
        }
        // The text before a getter must be stored first to keep the output in order. The exchange
        // leaves the buffer empty for the text after it.
        if (!buffer.empty())
            pieces.emplace_back(std::exchange(buffer, {}));
        pieces.emplace_back(std::move(compiled->getter));
        dependsOnArguments = true;
    }
    // Pieces are added only together with a getter, so here the buffer holds the whole text.
    if (!dependsOnArguments)
        return Constant(std::move(buffer));
    if (!buffer.empty())
        pieces.emplace_back(std::move(buffer));
    // The closure owns its pieces and joins them afresh on each call.
    return AFCompiledText{std::nullopt, [pieces = std::move(pieces)](AFArguments args) {
                              std::string out;
                              for (const auto& piece : pieces) {
                                  if (const auto* text = std::get_if<std::string>(&piece))
                                      out += *text;
                                  else
                                      out += std::get<AFGetter>(piece)(args);
                              }
                              return out;
                          }};
}

std::optional<AFCompiledText> AFTreeCompiler::CompileTemplate(AFParser::Template_Context& node,
                                                              std::size_t depth) {
    // The expression is tested first, so a template that has one is a condition even if an Id is
    // present as well.
    if (node.expr())
        return CompileCondition(node, depth);
    if (antlr4::tree::TerminalNode* id = node.Id())
        return CompileSubstitution(*id);
    return Constant(std::string());
}

// An unknown name ends the whole compile, since callers pass the empty result straight up.
std::optional<std::size_t> AFTreeCompiler::IndexOf(antlr4::tree::TerminalNode& id) {
    const std::string name = id.getText();
    auto found = index_.find(name);
    if (found == index_.end()) {
        Fail("unknown name \"" + name + "\"");
        return std::nullopt;
    }
    return found->second;
}

std::optional<AFCompiledText> AFTreeCompiler::CompileSubstitution(antlr4::tree::TerminalNode& id) {
    std::optional<std::size_t> index = IndexOf(id);
    if (!index)
        return std::nullopt;
    // The index was checked against the names, not against the arguments of a later call. With two
    // names and one argument, the second name gives the empty text.
    return AFCompiledText{std::nullopt, [i = *index](AFArguments args) {
                              return i < args.size() ? args[i].ToText() : std::string();
                          }};
}

// The first group is the text for a non-zero condition, the second the text for zero.
std::optional<AFCompiledText> AFTreeCompiler::CompileCondition(AFParser::Template_Context& node,
                                                               std::size_t depth) {
    std::optional<AFCompiledNumber> condition = CompileExpression(node.expr(), depth + 1);
    if (!condition)
        return std::nullopt;
    AFParser::GroupContext* whenTrue = node.group(0);
    AFParser::GroupContext* whenFalse = node.group(1);
    // Only the chosen branch is compiled, so an unknown name in the other one does not fail the
    // template. A constant 0 with no second group gives the empty text.
    if (condition->constant)
        return CompileGroup(*condition->constant != 0 ? whenTrue : whenFalse, depth + 1);
    std::optional<AFCompiledText> first = CompileGroup(whenTrue, depth + 1);
    if (!first)
        return std::nullopt;
    std::optional<AFCompiledText> second = CompileGroup(whenFalse, depth + 1);
    if (!second)
        return std::nullopt;
    // Both branches are compiled by now, but each call renders just the one its test selects.
    return AFCompiledText{std::nullopt, [test = std::move(condition->evaluate), first = std::move(*first),
                                         second = std::move(*second)](AFArguments args) {
                              return Render(test(args) != 0 ? first : second, args);
                          }};
}

std::optional<AFCompiledNumber> AFTreeCompiler::CompileExpression(AFParser::ExprContext* expr,
                                                                  std::size_t depth) {
    // A missing operand counts as 0 before the depth is looked at, so it cannot cause a nesting
    // error.
    if (!expr || expr->children.empty())
        return Constant(0.0f);
    if (depth > AFCompiler::kMaxNesting) {
        Fail(AFCompiler::NestingError());
        return std::nullopt;
    }
    // The first child decides the form: an expression there means a left operand with an operator
    // after it, a token means one of the forms below.
    antlr4::tree::ParseTree* first = expr->children.front();
    if (dynamic_cast<AFParser::ExprContext*>(first))
        return CompileBinary(*expr, depth);
    switch (TokenType(first)) {
        case AFParser::NotOp: {
            std::optional<AFCompiledNumber> operand = CompileExpression(expr->expr(0), depth + 1);
            if (!operand)
                return std::nullopt;
            // Folds the negation: 0 becomes 1, and any other value, such as 2.5, becomes 0.
            if (operand->constant)
                return Constant(Truth(*operand->constant == 0));
            return AFCompiledNumber{std::nullopt, [operand = std::move(operand->evaluate)](AFArguments args) {
                                        return Truth(operand(args) == 0);
                                    }};
        }
        case AFParser::LP:
            // Parentheses add no operation, but they do use up one level of nesting.
            return CompileExpression(expr->expr(0), depth + 1);
        case AFParser::Id: {
            std::optional<std::size_t> index = IndexOf(*expr->Id());
            if (!index)
                return std::nullopt;
            // An argument missing at call time counts as 0, as the empty text does for a
            // substitution.
            return AFCompiledNumber{std::nullopt, [i = *index](AFArguments args) {
                                        return i < args.size() ? args[i].ToNumber() : 0.0f;
                                    }};
        }
        case AFParser::NumberLiteral: {
            const std::string literal = expr->NumberLiteral()->getText();
            std::optional<float> value = ReadNumberLiteral(literal);
            if (!value) {
                Fail("unreadable number \"" + literal + "\"");
                return std::nullopt;
            }
            return Constant(*value);
        }
        default:
            return Constant(0.0f);
    }
}

// Compiles the left side first, so its error is the one reported when both sides are wrong.
std::optional<AFCompiledNumber> AFTreeCompiler::CompileBinary(AFParser::ExprContext& expr,
                                                              std::size_t depth) {
    std::optional<AFCompiledNumber> left = CompileExpression(expr.expr(0), depth + 1);
    if (!left)
        return std::nullopt;
    // Child 1 is the operator's place. Without a known operator the left operand stands alone and
    // the right one is not compiled, so its errors do not count.
    BinaryOperation operation = expr.children.size() > 1 ? OperationOf(TokenType(expr.children[1])) : nullptr;
    if (!operation)
        return left;
    std::optional<AFCompiledNumber> right = CompileExpression(expr.expr(1), depth + 1);
    if (!right)
        return std::nullopt;
    // Two constants are computed now: 2 < 3 folds to 1.
    if (left->constant && right->constant)
        return Constant(operation(*left->constant, *right->constant));
    // With one constant side, its value is stored directly and only the other side is called. The
    // result stays a function even where the constant would settle it, as 0 does in an "and".
    if (left->constant) {
        return AFCompiledNumber{
            std::nullopt, [operation, l = *left->constant, r = std::move(right->evaluate)](AFArguments args) {
                return operation(l, r(args));
            }};
    }
    if (right->constant) {
        return AFCompiledNumber{
            std::nullopt, [operation, l = std::move(left->evaluate), r = *right->constant](AFArguments args) {
                return operation(l(args), r);
            }};
    }
    // Both sides run on every call, in an order C++ leaves open, so neither may rely on the other
    // having run.
    return AFCompiledNumber{std::nullopt,
                            [operation, l = std::move(left->evaluate), r = std::move(right->evaluate)](
                                AFArguments args) { return operation(l(args), r(args)); }};
}

}  // namespace Quorvel::AdvancedFormat
