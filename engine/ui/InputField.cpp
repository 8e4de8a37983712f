/*
 * Edits text from typed characters and editing keys, and places a blinking caret in it. The code
 * points in chars_ and the index caret_ are the working state; text_ is the UTF-8 copy that
 * listeners get. Append is the gate for inserted characters, and its callers must call Changed
 * afterwards, which refreshes the copy, the label and, if asked, the listeners, in that order.
 * ActivateInputField and DeactivateInputField switch the focus and, with it, the platform's text
 * input. LateUpdate then positions the caret from the label's laid-out text.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Utf8.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

constexpr std::u32string_view kEmailSpecials = U"!#$%&'*+-/=?^_`{|}~";
constexpr double kCaretBlinkSeconds = 0.5;

bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
// Names may be written in any script; only ASCII letters change case.
bool IsNameLetter(char32_t c) {
    // The no-break space (0xA0) and the ideographic space (0x3000) are singled out so that neither
    // passes as a letter.
    return IsAsciiLetter(c) || (c >= 0x80 && c != 0x3000 && c != 0xA0);
}

std::u32string Decode(std::string_view text) {
    std::u32string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        // A malformed sequence becomes the replacement character. The loop relies on DecodeUtf8
        // moving pos forward even when it fails.
        if (!DecodeUtf8(text, pos, cp))
            cp = 0xFFFD;
        out.push_back(cp);
    }
    return out;
}

}  // namespace

// Judges one character as if it were about to go in at pos, without touching the field. It looks
// at the text as it stands, so values that are still incomplete, such as a lone minus, pass.
char32_t InputField::Validate(CharacterValidation validation, const std::u32string& text, int pos,
                              char32_t ch) {
    const int length = static_cast<int>(text.size());
    pos = std::clamp(pos, 0, length);
    switch (validation) {
        case CharacterValidation::None:
            return ch;
        case CharacterValidation::Integer:
        case CharacterValidation::Decimal: {
            // Nothing goes in front of a leading minus sign.
            if (pos == 0 && length > 0 && text[0] == '-')
                return 0;
            if (IsDigit(ch))
                return ch;
            // A second minus cannot get in front of the first, because the check above has already
            // refused position 0.
            if (ch == '-' && pos == 0)
                return ch;
            if (ch == '.' && validation == CharacterValidation::Decimal &&
                text.find(U'.') == std::u32string::npos)
                return ch;
            return 0;
        }
        case CharacterValidation::Alphanumeric:
            return IsAsciiLetter(ch) || IsDigit(ch) ? ch : 0;
        case CharacterValidation::Name: {
            char32_t before = pos > 0 ? text[pos - 1] : 0;
            char32_t after = pos < length ? text[pos] : 0;
            // Typing "mary ann" gives "Mary Ann". Just the new letter is adjusted: a space put
            // into "Annmarie" leaves "Ann marie".
            if (IsNameLetter(ch)) {
                // Words start upper case and go on lower case (after an apostrophe either is kept).
                if (ch >= 'a' && ch <= 'z' && (pos == 0 || before == ' '))
                    return ch - 'a' + 'A';
                if (ch >= 'A' && ch <= 'Z' && pos > 0 && before != ' ' && before != '\'')
                    return ch - 'A' + 'a';
                return ch;
            }
            // Both neighbours count because the caret may stand inside the text: in "Ann Lee"
            // another space is refused on either side of the existing one.
            bool nextToGap = before == ' ' || before == '\'' || after == ' ' || after == '\'';
            if (ch == '\'' && text.find(U'\'') == std::u32string::npos && !nextToGap)
                return ch;
            if (ch == ' ' && pos != 0 && !nextToGap)
                return ch;
            return 0;
        }
        case CharacterValidation::EmailAddress: {
            if (IsAsciiLetter(ch) || IsDigit(ch))
                return ch;
            if (ch == '@')
                return text.find(U'@') == std::u32string::npos ? ch : 0;
            if (kEmailSpecials.find(ch) != std::u32string_view::npos)
                return ch;
            if (ch == '.') {
                char32_t before = pos > 0 ? text[pos - 1] : 0;
                char32_t after = pos < length ? text[pos] : 0;
                // Looking both ways keeps two dots from meeting: in "a.b" a dot is refused at
                // positions 1 and 2.
                return before != '.' && after != '.' ? ch : 0;
            }
            return 0;
        }
    }
    return 0;
}

void InputField::SetTextComponent(Text* text) {
    textComponent_ = Ref<Text>(text);
    // Rich text is turned off so that typed tags show as characters and not as formatting.
    if (text)
        text->SetSupportRichText(false);
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    placeholder_ = Ref<Graphic>(placeholder);
    UpdateLabel();
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(0, limit);
    // Longer text is cut at its end and listeners are told: "hello" with a limit of 3 becomes
    // "hel", and a caret at 5 moves to 3.
    if (characterLimit_ > 0 && static_cast<int>(chars_.size()) > characterLimit_) {
        chars_.resize(static_cast<std::size_t>(characterLimit_));
        caret_ = std::min(caret_, characterLimit_);
        Changed(true);
    }
}

void InputField::SetContentType(ContentType type) {
    struct Settings {
        ContentType type;
        CharacterValidation validation;
        InputType input;
        bool singleLine;
    };
    static const Settings kSettings[] = {
        {ContentType::Standard, CharacterValidation::None, InputType::Standard, false},
        {ContentType::IntegerNumber, CharacterValidation::Integer, InputType::Standard, false},
        {ContentType::DecimalNumber, CharacterValidation::Decimal, InputType::Standard, false},
        {ContentType::Alphanumeric, CharacterValidation::Alphanumeric, InputType::Standard, false},
        {ContentType::Name, CharacterValidation::Name, InputType::Standard, false},
        {ContentType::EmailAddress, CharacterValidation::EmailAddress, InputType::Standard, true},
        {ContentType::Password, CharacterValidation::None, InputType::Password, true},
        {ContentType::Pin, CharacterValidation::Integer, InputType::Password, true},
    };
    contentType_ = type;
    // Custom has no row, so its settings stay as they are. Text already in the field is not
    // validated again.
    for (const Settings& s : kSettings) {
        if (s.type != type)
            continue;
        validation_ = s.validation;
        inputType_ = s.input;
        // Types without this flag keep the line type set before.
        if (s.singleLine)
            lineType_ = LineType::SingleLine;
    }
    UpdateLabel();
}

std::string InputField::Encode() const {
    std::string out;
    for (char32_t c : chars_)
        AppendUtf8(out, c);
    return out;
}

// Inserts one character at the caret and reports whether it did. It leaves text_, the label and
// the listeners alone, so a caller can add several characters and call Changed once.
bool InputField::Append(char32_t ch) {
    if (characterLimit_ > 0 && static_cast<int>(chars_.size()) >= characterLimit_)
        return false;
    if (ch == 0)
        return false;
    // Line breaks only where the field keeps them; other controls never.
    if (ch == '\n' || ch == '\r') {
        if (lineType_ != LineType::MultiLineNewline)
            return false;
        ch = '\n';
    } else if (ch < 0x20 || ch == 0x7F) {
        return false;
    }
    char32_t accepted = ch;
    // A callback replaces the built-in validation altogether. It gets a fresh encoding because
    // text_ lags behind while several characters are being added.
    if (onValidateInput)
        accepted = onValidateInput(Encode(), caret_, ch);
    else if (validation_ != CharacterValidation::None)
        accepted = Validate(validation_, chars_, caret_, ch);
    if (accepted == 0)
        return false;
    chars_.insert(chars_.begin() + caret_, accepted);
    ++caret_;
    return true;
}

void InputField::Assign(const std::string& text, bool notify) {
    std::u32string old = chars_;
    chars_.clear();
    // Append inserts at caret_, so the caret must go back to 0 along with the emptied text.
    caret_ = 0;
    // Under Integer validation "a1b2" becomes "12"; with a limit of 3, "abcd" becomes "abc".
    for (char32_t c : Decode(text))
        Append(c);
    caret_ = static_cast<int>(chars_.size());
    if (chars_ != old || text_ != Encode())
        Changed(notify);
}

void InputField::Changed(bool notify) {
    text_ = Encode();
    // The blink starts over so that the caret shows right after an edit. The clock is not read
    // when no app exists.
    caretStart_ = App::CurrentOrNull() ? Time::UnscaledNow() : 0;
    UpdateLabel();
    // Listeners come last, so they find the text and the label already up to date.
    if (notify)
        onValueChanged.Invoke(text_);
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent_.Get()) {
        if (inputType_ == InputType::Password) {
            std::string masked;
            for (std::size_t i = 0; i < chars_.size(); ++i)
                AppendUtf8(masked, asterisk_);
            label->SetText(masked);
        } else {
            label->SetText(text_);
        }
    }
    if (Graphic* placeholder = placeholder_.Get())
        placeholder->SetEnabled(chars_.empty());
}

void InputField::SetCaretPosition(int pos) {
    caret_ = std::clamp(pos, 0, static_cast<int>(chars_.size()));
    // Restarting the blink keeps the caret in view while it is being moved.
    caretStart_ = Time::UnscaledNow();
}

bool InputField::CaretVisible() const {
    if (!focused_)
        return false;
    double since = Time::UnscaledNow() - caretStart_;
    // Even half-second steps show the caret and odd ones hide it: 0.7 seconds falls in step 1
    // (hidden), 1.2 in step 2 (shown).
    return static_cast<long long>(since / kCaretBlinkSeconds) % 2 == 0;
}

void InputField::ActivateInputField() {
    if (focused_ || !IsActive() || !IsInteractable())
        return;
    // Set before the object is selected below: if selecting it leads back here through OnSelect,
    // the check above ends that second call.
    focused_ = true;
    caret_ = static_cast<int>(chars_.size());
    caretStart_ = Time::UnscaledNow();
    InputSystem::Current().SetTextInputWanted(true);
    if (auto* events = EventSystem::Current();
        events && events->CurrentSelectedGameObject() != &GetGameObject())
        events->SetSelectedGameObject(&GetGameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_)
        return;
    // Cleared before onEndEdit fires, so a listener that deactivates the field again does not
    // raise the event twice.
    focused_ = false;
    // A field can be disabled when no app exists, and then there is no input system to tell.
    if (App::CurrentOrNull())
        InputSystem::Current().SetTextInputWanted(false);
    if (Graphic* caret = caretGraphic_.Get())
        caret->SetEnabled(false);
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
    Selectable::OnDeselect();
}

void InputField::OnDisable() {
    // Disabling a focused field ends the edit like losing the selection does, including onEndEdit.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnUpdateSelected() {
    if (!focused_)
        return;
    InputSystem& input = InputSystem::Current();
    bool changed = false;
    // Typed text is taken before the keys, so a Return in the same frame submits what was typed
    // with it. A read-only field skips this but still moves its caret and submits.
    if (!readOnly_) {
        // Append has to stand first: with the operands swapped, the short circuit would drop the
        // characters after the first accepted one.
        for (char32_t c : Decode(input.InputString()))
            changed = Append(c) || changed;
    }
    for (KeyCode key : input.KeysDown()) {
        // Read again for each key, since an earlier Backspace or Delete in the same frame may have
        // shortened the text.
        int length = static_cast<int>(chars_.size());
        switch (key) {
            case KeyCode::Backspace:
                if (!readOnly_ && caret_ > 0) {
                    // Removes one code point, so a letter followed by a combining accent loses the
                    // accent first.
                    chars_.erase(chars_.begin() + caret_ - 1);
                    --caret_;
                    changed = true;
                }
                break;
            case KeyCode::Delete:
                if (!readOnly_ && caret_ < length) {
                    chars_.erase(chars_.begin() + caret_);
                    changed = true;
                }
                break;
            case KeyCode::Left:
                SetCaretPosition(caret_ - 1);
                break;
            case KeyCode::Right:
                SetCaretPosition(caret_ + 1);
                break;
            case KeyCode::Home:
                SetCaretPosition(0);
                break;
            case KeyCode::End:
                SetCaretPosition(length);
                break;
            case KeyCode::Return:
                if (lineType_ == LineType::MultiLineNewline) {
                    changed = (!readOnly_ && Append('\n')) || changed;
                } else {
                    // Pending edits are published first, so that text_ is current and
                    // onValueChanged comes before onSubmit.
                    if (changed) {
                        Changed(true);
                        changed = false;
                    }
                    onSubmit.Invoke(text_);
                    // A selected field gives up the selection, and OnDeselect then ends the focus;
                    // one that is focused without being selected ends it directly. Keys after
                    // Return in this frame are ignored.
                    if (auto* events = EventSystem::Current();
                        events && events->CurrentSelectedGameObject() == &GetGameObject())
                        events->SetSelectedGameObject(nullptr);
                    else
                        DeactivateInputField();
                    return;
                }
                break;
            case KeyCode::Tab:
                break;
        }
    }
    if (changed)
        Changed(true);
}

void InputField::PlaceCaret() {
    Text* label = textComponent_.Get();
    if (!label || !label->GetRectTransform())
        return;
    // Made on first use as a child of the label. Its colour is copied here once, so later changes
    // to the label's colour do not reach it.
    if (!caretGraphic_) {
        GameObject* go = GameObject::Create<RectTransform>("Caret", &label->GetGameObject());
        auto* g = go->AddComponent<Graphic>();
        // Keeps the caret from catching pointer events meant for the field.
        g->SetRaycastTarget(false);
        g->SetColor(label->GetColor());
        caretGraphic_ = Ref<Graphic>(g);
    }
    Graphic* caret = caretGraphic_.Get();
    caret->SetEnabled(CaretVisible());
    // In the hidden half of the blink the layout work below is skipped.
    if (!caret->Enabled())
        return;
    // Brings the layout up to date with text set earlier in the frame before its characters are
    // read.
    label->Rebuild();
    const TextGenerationResult& gen = label->Generation();
    Rect rect = label->GetRectTransform()->GetRect();
    float x = rect.x, top = rect.YMax(), height = static_cast<float>(label->FontSize());
    // Masked text has one character per code point, so caret indices match either way.
    if (!gen.characters.empty()) {
        // A caret behind the last character has no entry of its own, so it takes the right edge of
        // that character: in "ab", position 2 is b's x plus its advance.
        std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(caret_), gen.characters.size());
        const TextCharInfo& c = i < gen.characters.size() ? gen.characters[i] : gen.characters.back();
        x = i < gen.characters.size() ? c.x : c.x + c.advance;
        if (c.line >= 0 && c.line < static_cast<int>(gen.lines.size())) {
            const TextLineInfo& line = gen.lines[static_cast<std::size_t>(c.line)];
            top = line.baseline + line.ascent;
            height = line.ascent + line.descent;
        }
    } else if (!gen.lines.empty()) {
        // With no characters the first line still gives the caret its place; without lines, the
        // rectangle's top-left corner and the font size set above serve.
        x = gen.lines.front().x;
        top = gen.lines.front().baseline + gen.lines.front().ascent;
        height = gen.lines.front().ascent + gen.lines.front().descent;
    }
    auto* crt = caret->GetRectTransform();
    crt->SetSizeDelta({2, height});
    // Converts a point in the label's rectangle to an offset from its centre; x + 1 is the middle
    // of the bar 2 units wide. In a 100 by 20 rectangle starting at (0, 0), x 30, top 18 and
    // height 16 give (31, 10) - (50, 10) = (-19, 0).
    crt->SetAnchoredPosition(Vec2{x + 1, top - height * 0.5f} - rect.Center());
}

void InputField::LateUpdate() {
    // An existing caret is still visited after the focus is gone, so that it stays hidden.
    if (focused_ || caretGraphic_)
        PlaceCaret();
}

}  // namespace engine::ui
