/*
 * Checks how templates with keys in braces are filled from saved strings and from a few built-in
 * values. The filling goes from the inside out and repeats until nothing changes, so saved values
 * may contain placeholders themselves. Text that does not settle within a bounded number of passes
 * becomes empty and logs a warning. The last tests use BoolSaver, which fills its key in the same
 * way before it saves.
 */
#include <gtest/gtest.h>

#include "tests/support/Names.h"

#include <ostream>
#include <string>

#include "engine/core/Log.h"
#include "game/frame/SaveManagement.h"
#include "game/ui/BoolSaver.h"
#include "game/ui/ConditionGroup.h"
#include "tests/game/ui/ConditionTestSupport.h"

using namespace conditiontest;

namespace {

using test_support::Numbered;

struct TemplateCase {
    const char* name;
    const char* text;
    const char* expected;
    bool warns;

    // GoogleTest finds this by argument-dependent lookup and prints the case name in failures
    // instead of the raw bytes of the struct.
    friend void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }
};

class ProcessStringTest : public ConditionFixture, public testing::WithParamInterface<TemplateCase> {
protected:
    void SetUp() override {
        ConditionFixture::SetUp();
        SaveManagement::SaveString("name", "Ann");
        SaveManagement::SaveString("a.123", "deep");
        SaveManagement::SaveString("pointer", "name");
        SaveManagement::SaveString("braced", "{name}");
        // From here on the values never settle: self returns to itself, ping and pong add an x
        // each round, double doubles its placeholders and grow gets longer with every pass.
        SaveManagement::SaveString("self", "{self}");
        SaveManagement::SaveString("ping", "x{pong}");
        SaveManagement::SaveString("pong", "{ping}");
        SaveManagement::SaveString("double", "{double}{double}");
        SaveManagement::SaveString("grow", "ab{grow}");
    }
};

TEST_P(ProcessStringTest, Fills) {
    const TemplateCase& c = GetParam();
    engine::LogCapture log;
    EXPECT_EQ(ConditionGroup::ProcessString(c.text), c.expected);
    // Compares in both directions, so a needless warning on a template that settles fails as well.
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "does not settle"), c.warns);
}

// InnerFirst goes from "{a.{uid}}" to "{a.123}" to "deep". BraceInsideKey fills only the innermost
// pair, the unknown {me}, and leaves "{na". Unpaired braces stay in the text as they are.
INSTANTIATE_TEST_SUITE_P(
    Templates, ProcessStringTest,
    testing::Values(TemplateCase{"NoBraces", "plain text", "plain text", false},
                    TemplateCase{"Empty", "", "", false}, TemplateCase{"SavedString", "{name}", "Ann", false},
                    TemplateCase{"InsideText", "hi {name}!", "hi Ann!", false},
                    TemplateCase{"Twice", "{name}{name}", "AnnAnn", false},
                    TemplateCase{"MissingKey", "k.{missing}", "k.", false},
                    TemplateCase{"PlayerId", "seen.{uid}", "seen.123", false},
                    TemplateCase{"SupportUsGood", "event.{supportUsGoodId}", "event.77", false},
                    TemplateCase{"InnerFirst", "{a.{uid}}", "deep", false},
                    TemplateCase{"BracedInBraces", "{{pointer}}", "Ann", false},
                    TemplateCase{"SavedTemplate", "{braced}", "Ann", false},
                    TemplateCase{"EmptyBraces", "{}", "{}", false},
                    TemplateCase{"Unclosed", "{name", "{name", false},
                    TemplateCase{"UnopenedClose", "name}", "name}", false},
                    TemplateCase{"OpenBeforePlaceholder", "{{name}", "{Ann", false},
                    TemplateCase{"BraceInsideKey", "{na{me}", "{na", false},
                    TemplateCase{"KeyIsOnlyData", "{../../etc/passwd}", "", false},
                    TemplateCase{"SelfReference", "{self}", "", true},
                    TemplateCase{"Cycle", "{ping}", "", true}, TemplateCase{"Doubling", "{double}", "", true},
                    TemplateCase{"Growing", "{grow}", "", true}),
    [](const testing::TestParamInfo<TemplateCase>& info) { return std::string(info.param.name); });

TEST_F(ConditionFixture, PlayerIdIsEmptyWhileNobodyIsLoggedIn) {
    GameManager::AccountInstance.Reset();
    EXPECT_EQ(ConditionGroup::ProcessString("seen.{uid}"), "seen.");
}

TEST_F(ConditionFixture, ChainWithinTheBoundSettles) {
    // Each key leads to the next. With a bound of 10, say, c0 to c7 are links and c8 holds "end",
    // which makes nine replacements, one fewer than the bound.
    for (int i = 0; i < ConditionGroup::kMaxPasses - 2; ++i)
        SaveManagement::SaveString(Numbered("c", i), Numbered("{c", i + 1).append("}"));
    SaveManagement::SaveString(Numbered("c", ConditionGroup::kMaxPasses - 2), "end");
    EXPECT_EQ(ConditionGroup::ProcessString("{c0}"), "end");
}

TEST_F(ConditionFixture, BoolSaverSavesUnderTheFilledKeyWhenItStarts) {
    auto* object = engine::GameObject::Create("Seen");
    auto* saver = object->AddComponent<BoolSaver>();
    saver->key = "seen.{uid}.{supportUsGoodId}";
    saver->value = true;
    // The component exists with its fields set, but nothing may be saved before its first frame.
    EXPECT_FALSE(SaveManagement::HasKey("seen.123.77"));
    runner_.Step();
    EXPECT_TRUE(SaveManagement::LoadBool("seen.123.77", false));
}

TEST_F(ConditionFixture, BoolSaverWithAnUnsettledKeySavesNothing) {
    SaveManagement::SaveString("self", "{self}");
    auto* object = engine::GameObject::Create("Seen");
    object->AddComponent<BoolSaver>()->key = "{self}";
    runner_.Step();
    EXPECT_FALSE(SaveManagement::HasKey(""));
    // The single entry is the self string saved above, so the saver added nothing under any key.
    EXPECT_EQ(store_.Entries().size(), 1u);
}

}  // namespace
