#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/nodeweave/NWComponent.h"

// Shows messages and numbers on its object's text widget; the message is never split. Send shows
// the message itself; SendF and SendI show the value formatted by the message as a pattern (see
// NWFormatNumber; empty for the plain form); GetS answers the current text.
//
// The engine has one text widget for plain and rich text, so preparation finds it as `text`;
// `tmpText` is used when a builder sets it and the object has no widget of its own.
class NWText : public NWComponent {
public:
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Text> tmpText;

    void Send(const std::string& message) override;
    float SendF(const std::string& message, float value) override;
    int SendI(const std::string& message, int value) override;
    std::string GetS(const std::string& message) override;

protected:
    void Init() override;

private:
    engine::ui::Text* Widget() const;
    void Show(std::string value);
};
