#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Removes `component` and then itself once destroyAfterSec has passed; removes only itself when the
// component was destroyed elsewhere.
class DestroyComponent : public engine::Component {
public:
    float destroyAfterSec = 0;
    engine::Ref<engine::Component> component;

protected:
    void Update() override;

private:
    float time_ = 0;
};

// Destroys its whole object once destroyAfterSec has passed.
class DestroyThis : public engine::Component {
public:
    float destroyAfterSec = 0;

protected:
    void Update() override;

private:
    float time_ = 0;
};
