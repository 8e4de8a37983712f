#pragma once

#include <string>

#include "engine/core/Component.h"

// Records in the save store that the player has reached the object it sits on: when it starts it
// saves `value` under `key` with its placeholders filled.
class BoolSaver : public engine::Component {
public:
    // Scene fields.
    std::string key;
    bool value = false;

protected:
    // A key that fills to the empty text (a template that does not settle) saves nothing.
    void Start() override;
};
