#pragma once

#include <string>

#include "engine/core/Component.h"

// Puts the locale text of `key` into its object's linked text, or else its text widget, when it
// starts, and then removes itself.
class MultiLanguageTextLoader : public engine::Component {
public:
    // Scene field: the locale key.
    std::string key;

protected:
    void Start() override;
};
