#include "game/localisation/AFSyntaxTree.h"

#include <exception>

#include "engine/core/Utf8.h"
#include "game/localisation/AFCompiler.h"

namespace Quorvel::AdvancedFormat {
namespace {

// The runtime's own UTF-8 reader throws on a malformed byte and drops a leading byte-order mark;
// downloaded text gets U+FFFD for each malformed sequence instead and keeps every character.
class CodePointStream : public antlr4::ANTLRInputStream {
public:
    explicit CodePointStream(std::string_view text) {
        _data.reserve(text.size());
        for (std::size_t pos = 0; pos < text.size();) {
            char32_t codePoint = 0;
            _data.push_back(engine::DecodeUtf8(text, pos, codePoint) ? codePoint : U'\uFFFD');
        }
    }
};

struct NestingTooDeep : std::exception {};

class NestingLimitedParser : public Generated::AFParser {
public:
    using Generated::AFParser::AFParser;

    void enterRule(antlr4::ParserRuleContext* localctx, size_t state, size_t ruleIndex) override {
        Check(localctx);
        Generated::AFParser::enterRule(localctx, state, ruleIndex);
    }
    void enterRecursionRule(antlr4::ParserRuleContext* localctx, size_t ruleIndex) override {
        Check(localctx);
        Generated::AFParser::enterRecursionRule(localctx, ruleIndex);
    }
    void enterRecursionRule(antlr4::ParserRuleContext* localctx, size_t state, size_t ruleIndex,
                            int precedence) override {
        Check(localctx);
        Generated::AFParser::enterRecursionRule(localctx, state, ruleIndex, precedence);
    }

private:
    static void Check(antlr4::ParserRuleContext* localctx) {
        if (static_cast<std::size_t>(localctx->depth()) > AFCompiler::kMaxNesting)
            throw NestingTooDeep();
    }
};

}  // namespace

AFSyntaxTree::~AFSyntaxTree() = default;

std::unique_ptr<AFSyntaxTree> AFSyntaxTree::Parse(std::string_view format, std::string& error) {
    std::unique_ptr<AFSyntaxTree> tree(new AFSyntaxTree());
    tree->input_ = std::make_unique<CodePointStream>(format);
    tree->lexer_ = std::make_unique<Generated::AFLexer>(tree->input_.get());
    tree->lexer_->removeErrorListeners();
    tree->tokens_ = std::make_unique<antlr4::CommonTokenStream>(tree->lexer_.get());
    auto parser = std::make_unique<NestingLimitedParser>(tree->tokens_.get());
    parser->removeErrorListeners();
    try {
        // The fast prediction mode decides well-formed templates alone; only a syntax error needs the full
        // mode, and then the default recovery, so the repaired tree is the one the full parse builds.
        auto* prediction = parser->getInterpreter<antlr4::atn::ParserATNSimulator>();
        prediction->setPredictionMode(antlr4::atn::PredictionMode::SLL);
        parser->setErrorHandler(std::make_shared<antlr4::BailErrorStrategy>());
        try {
            tree->root_ = parser->root();
        } catch (const antlr4::ParseCancellationException&) {
            parser->reset();
            prediction->setPredictionMode(antlr4::atn::PredictionMode::LL);
            parser->setErrorHandler(std::make_shared<antlr4::DefaultErrorStrategy>());
            tree->root_ = parser->root();
        }
    } catch (const NestingTooDeep&) {
        error = AFCompiler::NestingError();
        return nullptr;
    }
    tree->parser_ = std::move(parser);
    return tree;
}

}  // namespace Quorvel::AdvancedFormat
