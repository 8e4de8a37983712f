/*
 * Shows messages and formatted numbers on a text widget. For SendF and SendI the message is the
 * number pattern, so 3.14159 sent with "F2" shows "3.14".
 */
#include "game/nodeweave/NWText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/nodeweave/NWMessage.h"
#include "game/nodeweave/NWNumberFormat.h"

void NWText::Init() {
    text = GetGameObject().GetComponent<engine::ui::Text>();
    // Init never fills tmpText, so one set beforehand is enough to avoid the error.
    if (!text && !tmpText)
        engine::Log::Error("NWText on `" + GetGameObject().Name() +
                           "` found neither a plain nor a rich text widget.");
}

// Chosen again on each call: the object's own widget wins, and tmpText serves when there is none
// or it is gone.
engine::ui::Text* NWText::Widget() const {
    if (auto* plain = text.Get())
        return plain;
    return tmpText.Get();
}

void NWText::Show(std::string value) {
    if (auto* widget = Widget())
        widget->SetText(std::move(value));
}

void NWText::Send(const std::string& message) {
    CheckInit();
    Show(message);
}

float NWText::SendF(const std::string& message, float value) {
    CheckInit();
    Show(NWFormatNumber(value, message));
    return NWResult::Handled;
}

int NWText::SendI(const std::string& message, int value) {
    CheckInit();
    Show(NWFormatNumber(value, message));
    return NWResult::Handled;
}

std::string NWText::GetS(const std::string& /*message*/) {
    CheckInit();
    auto* widget = Widget();
    return widget ? widget->GetText() : std::string();
}
