#pragma once

#include <string>

#include "engine/core/Event.h"
#include "game/nodeweave/NWComponent.h"

// Lets message-driven scene logic open a window and receive its result.
class NWPopupWindow : public NWComponent {
public:
    std::string title;
    std::string content;
    // Title and content are locale keys.
    bool isLocal = false;
    engine::Event<int> callback;

    std::string SendS(const std::string& message, const std::string& value) override;
    int SendI(const std::string& message, int value) override;
    void Send(const std::string& message) override;

private:
    void Show(int type);
};
