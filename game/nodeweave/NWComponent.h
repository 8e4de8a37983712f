#pragma once

#include <string>

#include "engine/core/Component.h"

// Base of the message-driven components: scene data wires them together with dotted text messages.
// A derived class overrides only the operations it understands; the rest answer neutrally and log
// nothing. Only derived components are placed in scenes.
class NWComponent : public engine::Component {
public:
    virtual void Send(const std::string& /*message*/) {}
    virtual int SendI(const std::string& /*message*/, int /*value*/) { return 0; }
    virtual float SendF(const std::string& /*message*/, float /*value*/) { return 0; }
    virtual std::string SendS(const std::string& /*message*/, const std::string& /*value*/) { return {}; }
    virtual void SendC(const std::string& /*message*/, NWComponent* /*value*/) {}
    virtual int GetI(const std::string& /*message*/) { return 0; }
    virtual float GetF(const std::string& /*message*/) { return 0; }
    virtual std::string GetS(const std::string& /*message*/) { return {}; }
    virtual NWComponent* GetC(const std::string& /*message*/) { return nullptr; }

    bool initialized = false;

protected:
    NWComponent() = default;

    virtual void Init() {}
    // Prepares the component at its first message rather than at creation.
    void CheckInit() {
        if (initialized)
            return;
        Init();
        initialized = true;
    }
};
