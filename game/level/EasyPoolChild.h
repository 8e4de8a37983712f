#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace InLevel {

class EasyPool;

// The level's side of one pooled renderer object: its renderer, the pool that lent it, the
// animations its template starts on cue, and the colours a reset puts back.
class EasyPoolChild : public engine::Component {
public:
    // Scene actions started by the level on cue (0: a note was missed, 1: a hold ended).
    struct Trigger {
        engine::Event<> events;
        // Seconds of game time before the events run.
        float offset = 0;
    };
    // A sprite of the object and the colour it rests in.
    struct ColorTarget {
        engine::Ref<engine::SpriteRenderer> sprite;
        engine::Color color;
    };

    // A line renderer for segments, a sprite renderer for rings and note parts.
    engine::Ref<engine::Renderer> targetComponent;
    engine::Ref<EasyPool> parentPool;
    std::vector<Trigger> triggers;
    // Its own animation changed the renderer's look: it needs a reset before it is lent again.
    bool dirty = false;
    std::vector<ColorTarget> colorTargets;

    template <typename R>
    R* Target() const {
        return dynamic_cast<R*>(targetComponent.Get());
    }

    // An index outside the list does nothing.
    void StartTrigger(int index);
    void SetDirty() { dirty = true; }
    // Back to the pool that lent it; destroyed when that pool is gone.
    void ReturnToPool();
    void Reset();
};

}  // namespace InLevel
