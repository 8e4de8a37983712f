/*
 * Fills a text-input window and delivers its text once submitted. Both Submit overloads end in
 * SubmitText, which asks BeginSubmit first, keeps the text in input and hands it to Deliver with
 * the callback and the shared result that Await is built on.
 */
#include "game/ui/InputWindowControl.h"

void InputWindowControl::SetWindow(const std::string& title, const std::string& tipText,
                                   const std::string& placeholderText,
                                   std::function<void(const std::string&)> callback, bool hasCancelButton) {
    WindowControl::SetWindow(title, tipText, {});
    if (placeholder)
        placeholder->SetText(placeholderText);
    onComplete = std::move(callback);
    if (withCancelButton)
        withCancelButton->SetActive(hasCancelButton);
    if (noCancelButton)
        noCancelButton->SetActive(!hasCancelButton);
}

InputWindowControl* InputWindowControl::SetOnValidateInput(engine::ui::InputField::Validator validator) {
    if (inputField)
        inputField->onValidateInput = std::move(validator);
    return this;
}

void InputWindowControl::Submit() {
    SubmitText(inputField ? inputField->GetText() : std::string());
}

void InputWindowControl::Submit(int /*result*/) {
    SubmitText({});
}

void InputWindowControl::SubmitText(std::string text) {
    // A refused submit leaves input and the shared result as they were.
    if (!BeginSubmit())
        return;
    input = std::move(text);
    Deliver(onComplete, input, *text_);
}
