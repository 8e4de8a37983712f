/*
 * A receiver for tests that notes what reaches it and gives fixed answers. The overrides pass
 * through Record, which lets the component prepare itself and then appends an entry, so `calls`
 * keeps the order of arrival and `inits` shows how often preparation ran.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/nodeweave/NWComponent.h"

// Records every message it is sent; overrides all operations but GetS and GetC.
class NWSpy : public NWComponent {
public:
    struct Call {
        std::string operation;
        std::string message;
        // Held as text so that one type serves every operation; empty for those that carry no
        // value.
        std::string value;
        bool operator==(const Call&) const = default;
    };

    std::vector<Call> calls;
    int inits = 0;
    // Returned by both SendI and GetI. A test may change it before sending.
    int intAnswer = 5;
    float floatAnswer = 7.5f;

    void Send(const std::string& m) override { Record("Send", m, ""); }
    int SendI(const std::string& m, int v) override {
        Record("SendI", m, std::to_string(v));
        return intAnswer;
    }
    float SendF(const std::string& m, float v) override {
        // std::to_string writes six decimals, so 0.25f is recorded as `0.250000`.
        Record("SendF", m, std::to_string(v));
        return floatAnswer;
    }
    std::string SendS(const std::string& m, const std::string& v) override {
        Record("SendS", m, v);
        return "answer";
    }
    void SendC(const std::string& m, NWComponent* v) override {
        // Keeps the name rather than the pointer, so the entry stays readable after the component
        // is destroyed.
        Record("SendC", m, v ? v->GetGameObject().Name() : "none");
    }
    int GetI(const std::string& m) override {
        Record("GetI", m, "");
        return intAnswer;
    }
    float GetF(const std::string& m) override {
        Record("GetF", m, "");
        return floatAnswer;
    }

protected:
    void Init() override { ++inits; }

private:
    void Record(const char* operation, const std::string& m, const std::string& v) {
        // Comes first, as a real component prepares before it acts. A new override should go
        // through Record too, or it would skip preparation.
        CheckInit();
        calls.push_back({operation, m, v});
    }
};
