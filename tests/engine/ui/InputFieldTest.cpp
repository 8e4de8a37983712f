/*
 * Drives an input field the way a user would, through simulated taps, typed text and key presses,
 * and checks its text, label, focus and callbacks. The fixture wires a label and a placeholder
 * into the field and logs what each of the three listeners receives. Input is queued first and
 * takes effect when the runner steps a frame, so the helpers step after sending it. A test must
 * focus the field before typing, then compares the final text and the logs. A table-driven suite
 * reuses the same fixture for the content types.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace uitest;

namespace {

class InputFieldTest : public UiFixture {
protected:
    InputField* field = nullptr;
    Text* label = nullptr;
    Text* placeholder = nullptr;
    // The listeners append here through the captured this pointer, so the logs show the order and
    // number of calls as well as the values.
    std::vector<std::string> changes, ends, submits;

    void SetUp() override {
        GameObject* go = MakeGraphic(canvas, "field", {600, 80});
        field = go->AddComponent<InputField>();
        label = MakeRect(go, "label", {0, 0}, {}, {0, 0}, {1, 1})->AddComponent<Text>();
        placeholder = MakeRect(go, "placeholder", {0, 0}, {}, {0, 0}, {1, 1})->AddComponent<Text>();
        placeholder->SetText("Enter text...");
        field->SetTextComponent(label);
        field->SetPlaceholder(placeholder);
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        field->onSubmit.AddListener([this](const std::string& s) { submits.push_back(s); });
        runner.Step();
    }
    // Ends an edit still open while the logs above exist; the app's teardown would end it later.
    void TearDown() override { field->DeactivateInputField(); }
    // The assertion returns only from this helper, so a failed focus marks the test as failed but
    // the caller carries on.
    void Focus() {
        Tap(kCentre);
        ASSERT_TRUE(field->IsFocused());
    }
    // The whole string arrives in one frame, which is why typing "hi" logs one change and not two.
    void Type(const std::string& s) {
        input.Type(s);
        runner.Step();
    }
};

TEST_F(InputFieldTest, TypingNeedsFocusAndEndsWithReturn) {
    // Text typed without focus must leave no trace: the change log checked at the end begins with
    // "hi".
    Type("ignored");
    EXPECT_EQ(field->GetText(), "");
    Focus();
    EXPECT_TRUE(InputSystem::Current().TextInputWanted());
    EXPECT_TRUE(placeholder->Enabled());
    Type("hi");
    // One character of three UTF-8 bytes. The Backspace below must remove all three, leaving "hi".
    Type("\xE4\xBD\xA0");
    EXPECT_EQ(field->GetText(), "hi\xE4\xBD\xA0");
    EXPECT_EQ(label->GetText(), "hi\xE4\xBD\xA0");
    EXPECT_FALSE(placeholder->Enabled());
    input.Key(KeyCode::Backspace);
    runner.Step();
    EXPECT_EQ(field->GetText(), "hi");
    // The caret goes from 2 to 1, so the X lands between the two letters. Moving it adds no entry
    // to the change log.
    input.Key(KeyCode::Left);
    runner.Step();
    EXPECT_EQ(field->CaretPosition(), 1);
    Type("X");
    EXPECT_EQ(field->GetText(), "hXi");
    input.Key(KeyCode::Return);
    runner.Step();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(InputSystem::Current().TextInputWanted());
    EXPECT_EQ(changes, (std::vector<std::string>{"hi", "hi\xE4\xBD\xA0", "hi", "hXi"}));
    EXPECT_EQ(submits, (std::vector<std::string>{"hXi"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"hXi"}));
}

TEST_F(InputFieldTest, AValidatorCallbackDecidesEachCharacter) {
    std::vector<int> positions;
    // Returning 0 drops the character; another value is inserted in its place. The index counts
    // accepted characters only: 'a' goes in at 0, '1' is refused at 1, so 'b' is offered 1 again.
    field->onValidateInput = [&](const std::string& text, int index, char32_t c) -> char32_t {
        positions.push_back(index);
        EXPECT_EQ(static_cast<int>(text.size()), index);  // ASCII only here: bytes are code points
        if (c >= '0' && c <= '9')
            return 0;
        return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
    };
    Focus();
    Type("a1b2c");
    EXPECT_EQ(field->GetText(), "ABC");
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 1, 2, 2}));
    // Text set from code passes through the same callback: the 9 is dropped and the letters are
    // raised. The positions are compared before this call because it would add more.
    field->SetText("x9y");
    EXPECT_EQ(field->GetText(), "XY");
}

struct ValidationCase {
    const char* name;
    ContentType type;
    const char* typed;
    const char* result;
};

// Rules depend on what is already in the field: "-12-3a4" keeps the leading minus but loses the
// later one, and "3.1.4" loses its second point. A name drops leading spaces, shrinks a double
// space to one and capitalises each word, but leaves the letter after an apostrophe alone.
const ValidationCase kValidationCases[] = {
    {"integer", ContentType::IntegerNumber, "-12-3a4", "-1234"},
    {"decimal", ContentType::DecimalNumber, "3.1.4", "3.14"},
    {"alphanumeric", ContentType::Alphanumeric, "a-b_c 9", "abc9"},
    {"email", ContentType::EmailAddress, "me@@x..y.z", "me@x.y.z"},
    {"email_specials", ContentType::EmailAddress, "a+b!c d@e", "a+b!cd@e"},
    {"name", ContentType::Name, "  john  o'neil", "John O'neil"},
    {"name_cjk", ContentType::Name, "\xE7\x8E\x8B \xE5\xB0\x8F", "\xE7\x8E\x8B \xE5\xB0\x8F"},
    {"pin", ContentType::Pin, "12a34", "1234"},
};

// The fixture already brings the gtest base class, so only the parameter interface is added.
class InputFieldValidation : public InputFieldTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(InputFieldValidation, FiltersTypedCharacters) {
    field->SetContentType(GetParam().type);
    Focus();
    std::string typed = GetParam().typed;
    // One character per frame, as a person types.
    std::size_t pos = 0;
    while (pos < typed.size()) {
        std::size_t len = 1;
        auto lead = static_cast<unsigned char>(typed[pos]);
        // The lead byte gives the length of the UTF-8 sequence, so a character is never split
        // between frames. The name_cjk text is sent as 3, 1 and 3 bytes.
        if (lead >= 0xF0)
            len = 4;
        else if (lead >= 0xE0)
            len = 3;
        else if (lead >= 0xC0)
            len = 2;
        Type(typed.substr(pos, len));
        pos += len;
    }
    EXPECT_EQ(field->GetText(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Types, InputFieldValidation, ::testing::ValuesIn(kValidationCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputFieldTest, PasswordsAreMaskedAndTheLimitCountsCodePoints) {
    field->SetContentType(ContentType::Password);
    field->SetCharacterLimit(4);
    Focus();
    // The limit of 4 admits a, b and two three-byte characters, 8 bytes in all. The mask likewise
    // shows one star per character.
    Type("ab\xE4\xB8\xAD\xE6\x96\x87xyz");
    EXPECT_EQ(field->GetText(), "ab\xE4\xB8\xAD\xE6\x96\x87");
    EXPECT_EQ(label->GetText(), "****");
    // Lowering the limit trims text already entered and refreshes the mask.
    field->SetCharacterLimit(3);
    EXPECT_EQ(field->GetText(), "ab\xE4\xB8\xAD");
    EXPECT_EQ(label->GetText(), "***");
}

TEST_F(InputFieldTest, MultiLineFieldsKeepReturnsAndTappingElsewhereEndsTheEdit) {
    field->SetLineType(LineType::MultiLineNewline);
    Focus();
    Type("a");
    input.Key(KeyCode::Return);
    runner.Step();
    Type("b");
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(field->GetText(), "a\nb");
    // The field is 80 high, so a point 500 above its centre is well outside it. Losing focus this
    // way ends the edit without a submit.
    Tap(kCentre + Vec2{0, 500});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"a\nb"}));
    EXPECT_TRUE(submits.empty());
}

TEST_F(InputFieldTest, TheCaretBlinksAtTheInsertionPoint) {
    Focus();
    Type("abc");
    Transform* caret = label->GetTransform().Find("Caret");
    ASSERT_NE(caret, nullptr);
    auto* g = caret->GetGameObject().GetComponent<Graphic>();
    EXPECT_TRUE(g->Enabled());
    // Three narrow glyphs of the default size 14 advance 7 each from the label's left edge.
    auto corners = static_cast<RectTransform*>(caret)->WorldCorners();
    // The field's left edge is 540 - 300 = 240 and three glyphs add 21. Averaging opposite corners
    // gives the caret's centre, expected 1 further on, at 262.
    EXPECT_NEAR((corners[0].x + corners[2].x) * 0.5f, 540 - 300 + 21 + 1, 1e-3);
    // The caret must be hidden 0.6 seconds on and shown again at 1.1, so each wait has to span one
    // switch.
    runner.RunFor(0.6);
    EXPECT_FALSE(g->Enabled());
    runner.RunFor(0.5);
    EXPECT_TRUE(g->Enabled());
}

}  // namespace
