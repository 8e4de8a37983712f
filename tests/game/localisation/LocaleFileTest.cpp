/*
 * Feeds locale file texts straight into MultiLanguageService and checks the entries they make and
 * the texts the lookups give, without any content service. One table covers the reading of lines,
 * escapes and templates; the other looks keys up in one shared file with rollbacks and arguments.
 * The service's table is static, so every fixture here resets it after each test. A line that
 * cannot be compiled or formatted must still give a defined text and leave the other lines alone.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Statics.h"
#include "game/localisation/AFCompiler.h"
#include "game/localisation/MultiLanguageService.h"

namespace {

using Quorvel::AdvancedFormat::AFArgument;

class LocaleTable : public testing::Test {
protected:
    // Clears the static locale table; otherwise an entry loaded by one case would still be found
    // by the next, and the checks for absent keys would depend on the order of the tests.
    void TearDown() override { engine::StaticReset::ResetAll(); }
};

// One locale file, one key looked up in it: whether the key is present, its text without arguments,
// and whether the entry is a template that needs its arguments.
struct FileCase {
    const char* name;
    std::string file;
    std::string key;
    bool present;
    std::string text;
    bool hasGetter = false;
};

class LocaleFileCases : public LocaleTable, public testing::WithParamInterface<FileCase> {};

// For an absent key only the absence is checked, and the expected text in the case is not read.
TEST_P(LocaleFileCases, ReadsTheEntry) {
    const FileCase& c = GetParam();
    MultiLanguageService::LoadText(c.file);
    const auto* entry = MultiLanguageService::Find(c.key);
    ASSERT_EQ(entry != nullptr, c.present);
    if (!entry)
        return;
    // A template that needs arguments gives the empty text here, which is why such a case expects
    // "" together with hasGetter.
    EXPECT_EQ(MultiLanguageService::GetLocaleText(c.key), c.text);
    EXPECT_EQ(static_cast<bool>(entry->getter), c.hasGetter);
    EXPECT_EQ(entry->text.has_value(), !c.hasGetter) << "an entry holds a text or a getter, never both";
}

// A line is split at its first '=', so a=b=c== gives b=c==. In EscapesInOrder {NL} is replaced
// before {NOTEXT} is removed: {N{NOTEXT}L} turns into {NL} only afterwards and stays as it is. A
// template whose result does not depend on its arguments, such as {1?yes;no}, is stored as a plain
// text without a getter. One that fails to compile leaves its key present with an empty text.
const FileCase kFileCases[] = {
    {"KeyTrimmedValueKept", "  a.key  =  value  ", "a.key", true, "  value  "},
    {"TabsBeforeTheKey", "\t\ta=1", "a", true, "1"},
    {"IdeographicSpaceBeforeTheKey", "\u3000a=1", "a", true, "1"},
    {"FurtherEqualsBelongToTheValue", "a=b=c==", "a", true, "b=c=="},
    {"EmptyValue", "a=", "a", true, ""},
    {"EmptyKey", "=v", "", true, ""},
    {"CommentAfterBlanks", "   # a=1", "# a", false, ""},
    {"CommentIsNoKey", "#a=1", "#a", false, ""},
    {"HashLaterIsText", "a=1 # not a comment", "a", true, "1 # not a comment"},
    {"HashInKey", "a#b=1", "a#b", true, "1"},
    {"LineWithoutEquals", "just words\nb=2", "just words", false, ""},
    {"CarriageReturnsDropped", "a=x\r\ny=1\r", "a", true, "x"},
    {"CarriageReturnInsideValue", "a=x\ry", "a", true, "xy"},
    {"NoTextIsEmptyButPresent", "a={NOTEXT}", "a", true, ""},
    {"NewLineEscape", "a=one{NL}two", "a", true, "one\ntwo"},
    {"PlusEscape", "a=1{+}1", "a", true, "1+1"},
    {"EscapesInOrder", "a={N{NOTEXT}L}{{+}NL}", "a", true, "{NL}{+NL}"},
    {"LaterLineWins", "a=1\na=2", "a", true, "2"},
    {"ByteOrderMarkIsNoPartOfTheKey",
     "\xEF\xBB\xBF"
     "a=1",
     "a", true, "1"},
    {"ConstantTemplate", "a={AF:n}{1?yes;no}", "a", true, "yes"},
    {"TemplateOfItsArgument", "a={AF:n}{n} item", "a", true, "", true},
    {"TemplateUnknownNameIsEmpty", "a={AF:n}{m}", "a", true, ""},
    {"TemplateWithoutCloseIsEmpty", "a={AF:n no close", "a", true, ""},
    {"TemplateEmptyHeader", "a={AF:}plain", "a", true, "plain"},
    {"TemplateEscapesToo", "a={AF:}x{+}y{NL}\\;", "a", true, "x+y\n;"},
    {"NotATemplateWithoutTheColon", "a={AF n}", "a", true, "{AF n}"},
    {"InvalidUtf8Kept", "a=\xFF\xFE", "a", true, "\xFF\xFE"},
};

INSTANTIATE_TEST_SUITE_P(Lines, LocaleFileCases, testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lookups and formatting: the key, the rollback, the arguments, and the text expected.
struct LookupCase {
    const char* name;
    std::string key;
    std::optional<std::string> rollback;
    std::vector<AFArgument> args;
    std::string expected;
};

// Lines without {AF:...} take positional arguments, the others named ones. Several are malformed
// on purpose, to show what a lookup gives then.
constexpr const char* kLookupFile =
    "plain=Hello\n"
    "empty={NOTEXT}\n"
    "pos={0} of {1}\n"
    "aligned=[{0,4}][{0,-4}][{1:F2}]\n"
    "braces={{{0}}}\n"
    "badIndex={2}\n"
    "unclosed=x {0\n"
    "stray=a } b {0}\n"
    "items={AF:n}{n} item{n > 1?s}\n"
    "blankName={AF:a, b}{a}\n"
    "blankNameUsed={AF:a, b}{b}\n"
    "broken={AF:n}{nope}\n"
    "constant={AF:n}{1?on;off}\n"
    "wide={0,1001}\n"
    "cjk=[{0,3}]\n";

class LocaleLookupCases : public LocaleTable, public testing::WithParamInterface<LookupCase> {
protected:
    void SetUp() override { MultiLanguageService::LoadText(kLookupFile); }
};

TEST_P(LocaleLookupCases, GivesTheText) {
    const LookupCase& c = GetParam();
    // No rollback and an empty rollback are different inputs, so the view is set only when the
    // case has one. It points into the case, which outlives the call.
    std::optional<std::string_view> rollback;
    if (c.rollback)
        rollback = *c.rollback;
    EXPECT_EQ(MultiLanguageService::GetText(c.key, rollback, c.args), c.expected);
}

// A positional text that cannot be formatted comes back whole and unchanged, as "a } b {0}" does,
// and so does one looked up without arguments. Alignment counts characters and not bytes: {0,3}
// puts two spaces before a single Chinese character. The names in {AF:a, b} keep their blanks, so
// {b} finds no name and the template is empty. For items, n = 3 is above 1 and adds the s, while n
// = 1 does not.
const LookupCase kLookupCases[] = {
    {"Plain", "plain", {}, {}, "Hello"},
    {"EmptyKey", "", {}, {}, ""},
    {"EmptyKeyWithRollback", "", "x", {}, ""},
    {"MissingKeyEmpty", "no.such.key", {}, {}, ""},
    {"MissingKeyComesBackWithRollback", "no.such.key", "no.such.key", {}, "no.such.key"},
    {"MissingKeyEmptyRollback", "no.such.key", "", {}, ""},
    {"ServerMessageThatIsNoKey", "密碼錯誤", "密碼錯誤", {}, "密碼錯誤"},
    {"PresentKeyIgnoresRollback", "plain", "plain", {}, "Hello"},
    {"NoTextPresentAndEmpty", "empty", "empty", {}, ""},
    {"Positional", "pos", {}, {3, "five"}, "3 of five"},
    {"PositionalWithoutArgumentsUnformatted", "pos", {}, {}, "{0} of {1}"},
    {"AlignmentAndFormat", "aligned", {}, {7, 1.5}, "[   7][7   ][1.5]"},
    {"DoubledBraces", "braces", {}, {"x"}, "{x}"},
    {"IndexBeyondArgumentsUnformatted", "badIndex", {}, {1, 2}, "{2}"},
    {"UnclosedUnformatted", "unclosed", {}, {1}, "x {0"},
    {"StrayBraceUnformatted", "stray", {}, {1}, "a } b {0}"},
    {"AbsentArgumentEmpty", "pos", {}, {AFArgument(), true}, " of True"},
    {"TooWideUnformatted", "wide", {}, {1}, "{0,1001}"},
    {"AlignmentCountsCharacters", "cjk", {}, {"字"}, "[  字]"},
    {"TemplateOne", "items", {}, {1}, "1 item"},
    {"TemplateMany", "items", {}, {3}, "3 items"},
    {"TemplateNumberAsText", "items", {}, {"2"}, "2 items"},
    {"TemplateWithoutArgumentsEmpty", "items", {}, {}, ""},
    {"ArgumentNameWithBlank", "blankName", {}, {"A", "B"}, "A"},
    {"BlankNameCannotBeReferred", "blankNameUsed", {}, {"A", "B"}, ""},
    {"BrokenTemplateFormatsEmpty", "broken", {}, {1}, ""},
    {"ConstantTemplateWithArgumentsFormatsItsText", "constant", {}, {0}, "on"},
    {"PlainWithUnusedArguments", "plain", {}, {1, 2}, "Hello"},
};

INSTANTIATE_TEST_SUITE_P(Keys, LocaleLookupCases, testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without the added line feed the two files would join into last=endfirst=start: the key first
// would be lost and last would hold the wrong text.
TEST_F(LocaleTable, AFileWithoutFinalLineFeedThenTheNextKeepsBothEntries) {
    // What a reload does with two downloaded files: each is followed by a line feed.
    MultiLanguageService::LoadText(std::string("a=1\nlast=end") + "\n" + "first=start\nb=2" + "\n");
    EXPECT_EQ(MultiLanguageService::GetLocaleText("last"), "end");
    EXPECT_EQ(MultiLanguageService::GetLocaleText("first"), "start");
    // The four keys are a, last, first and b.
    EXPECT_EQ(MultiLanguageService::Count(), 4u);
}

// Goes from text to text and then from text to template under one key. The second load does not
// mention b, which must survive it.
TEST_F(LocaleTable, EntriesAreReplacedNeverRemoved) {
    MultiLanguageService::LoadText("a=old\nb=kept");
    MultiLanguageService::LoadText("a=new");
    EXPECT_EQ(MultiLanguageService::GetLocaleText("a"), "new");
    EXPECT_EQ(MultiLanguageService::GetLocaleText("b"), "kept");
    MultiLanguageService::LoadText("a={AF:n}{n}!");
    EXPECT_EQ(MultiLanguageService::GetLocaleText("a"), "") << "now a template that needs its argument";
    // The getter has replaced the old text entirely: 5 goes in for {n} and the "!" follows.
    EXPECT_EQ(MultiLanguageService::FormatLocaleText("a", {5}), "5!");
}

TEST_F(LocaleTable, ATemplateTooLongToReadIsEmptyAndTheRestOfTheFileLoads) {
    // One character over the limit, so this is the shortest body that must be refused. It has no
    // placeholder, which leaves its length as the only reason to fail.
    const std::string body(Quorvel::AdvancedFormat::AFCompiler::kMaxFormatLength + 1, 'x');
    MultiLanguageService::LoadText("a={AF:}" + body + "\nb=fine");
    // The key has to exist, as an empty text alone would also be the answer for a missing key.
    ASSERT_TRUE(MultiLanguageService::HasKey("a"));
    EXPECT_EQ(MultiLanguageService::GetLocaleText("a"), "");
    EXPECT_EQ(MultiLanguageService::GetLocaleText("b"), "fine");
}

// The component tests choose their files by this language, so changing it changes which pictures
// and videos they expect.
TEST_F(LocaleTable, TheLanguageIsTraditionalChinese) {
    EXPECT_EQ(MultiLanguageService::LanguageId, "zh-Hant");
    EXPECT_EQ(MultiLanguageService::Language, engine::SystemLanguage::ChineseTraditional);
}

}  // namespace
