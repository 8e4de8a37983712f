#pragma once

#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::ui {

enum class ContentType {
    Standard,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin,
    Custom
};
enum class CharacterValidation { None, Integer, Decimal, Alphanumeric, Name, EmailAddress };
enum class InputType { Standard, Password };
enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

// An editable text. A tap focuses it (it becomes the selected object); while focused it asks the
// platform for text input and takes typed text and editing keys once a frame (UiEvents phase).
// Each typed character passes the validator callback when one is set, else the content type's
// validation; a validator returns the character to insert (possibly changed) or 0 to drop it. The
// character limit counts code points (0 = none). Passwords and PINs show one mask character per
// code point; the text widget never holds them in the clear.
class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
public:
    using Validator = std::function<char32_t(const std::string& text, int charIndex, char32_t addedChar)>;

    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSubmit;
    Validator onValidateInput;

    const std::string& GetText() const { return text_; }
    // Applies the validation and the limit, like typing it would.
    void SetText(const std::string& text) { Assign(text, true); }
    void SetTextWithoutNotify(const std::string& text) { Assign(text, false); }

    Text* TextComponent() const { return textComponent_.Get(); }
    void SetTextComponent(Text* text);
    Graphic* Placeholder() const { return placeholder_.Get(); }
    void SetPlaceholder(Graphic* placeholder);

    int CharacterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    ContentType GetContentType() const { return contentType_; }
    // Sets the validation and the masking that go with the type (Custom leaves both as they are).
    void SetContentType(ContentType type);
    CharacterValidation GetCharacterValidation() const { return validation_; }
    void SetCharacterValidation(CharacterValidation v) {
        validation_ = v;
        contentType_ = ContentType::Custom;
    }
    InputType GetInputType() const { return inputType_; }
    void SetInputType(InputType t) {
        inputType_ = t;
        contentType_ = ContentType::Custom;
        UpdateLabel();
    }
    LineType GetLineType() const { return lineType_; }
    void SetLineType(LineType t) { lineType_ = t; }
    char32_t AsteriskChar() const { return asterisk_; }
    void SetAsteriskChar(char32_t c) {
        asterisk_ = c;
        UpdateLabel();
    }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }

    bool IsFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // Caret position in code points from the start.
    int CaretPosition() const { return caret_; }
    void SetCaretPosition(int pos);
    // Whether the caret is shown in this frame (focused, blinking).
    bool CaretVisible() const;

    void OnPointerClick(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnUpdateSelected() override;

    // The built-in validation of one character; 0 refuses it.
    static char32_t Validate(CharacterValidation validation, const std::u32string& text, int pos,
                             char32_t ch);

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Assign(const std::string& text, bool notify);
    void Insert(char32_t ch);
    bool Append(char32_t ch);
    void Changed(bool notify);
    void UpdateLabel();
    void PlaceCaret();
    std::string Encode() const;

    std::string text_;
    std::u32string chars_;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    Ref<Graphic> caretGraphic_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    CharacterValidation validation_ = CharacterValidation::None;
    InputType inputType_ = InputType::Standard;
    LineType lineType_ = LineType::SingleLine;
    char32_t asterisk_ = U'*';
    bool readOnly_ = false;
    bool focused_ = false;
    int caret_ = 0;
    double caretStart_ = 0;
};

}  // namespace engine::ui
