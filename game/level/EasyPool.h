#pragma once

#include "engine/core/Component.h"

namespace InLevel {

// A pool of pre-created renderers of one kind that level objects borrow while they are visible. Only
// its identity is used yet: the builder tells each renderer plan which pool it draws from; lending and
// returning come with the renderer pool itself.
class EasyPool : public engine::Component {
public:
    // Renderers created when the pool starts.
    int poolSize = 100;
};

}  // namespace InLevel
