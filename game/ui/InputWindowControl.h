#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "game/ui/WindowControl.h"

// A window with a text field whose result is its text; a cancelled one reports the empty text.
class InputWindowControl : public WindowControl {
public:
    std::string input;
    // Hides the integer callback on purpose: an input window reports its text.
    std::function<void(const std::string&)> onComplete;
    engine::Ref<engine::ui::InputField> inputField;
    engine::Ref<engine::ui::Text> placeholder;
    engine::Ref<engine::GameObject> noCancelButton;
    engine::Ref<engine::GameObject> withCancelButton;

    void SetWindow(const std::string& title, const std::string& tipText, const std::string& placeholderText,
                   std::function<void(const std::string&)> callback, bool hasCancelButton);
    InputWindowControl* SetOnValidateInput(engine::ui::InputField::Validator validator);

    // The confirm button: submits the field's text.
    void Submit();
    // Cancel or back: the result is not used and the text reported is empty.
    void Submit(int result) override;

    WindowAwaiter<std::string> Await() const { return WindowAwaiter<std::string>(text_); }

private:
    void SubmitText(std::string text);

    std::shared_ptr<std::optional<std::string>> text_ = std::make_shared<std::optional<std::string>>();
};
