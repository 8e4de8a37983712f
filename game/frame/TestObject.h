#pragma once

#include "engine/core/Component.h"

// Marks scene content that exists only while a scene is opened on its own during development: it
// destroys its object when a game manager runs or destroyOnPlay is set.
class TestObject : public engine::Component {
public:
    bool destroyOnPlay = false;

protected:
    void Awake() override;
};
