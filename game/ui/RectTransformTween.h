#pragma once

#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/EaseType.h"

// Morphs one UI rectangle to a target position and size so that its aspect ratio changes smoothly
// instead of stretching (a thumbnail growing into a full view). Runs as a task on itself.
class RectTransformTween : public engine::Component {
public:
    // Values driven along with the width of the morph.
    struct TweenTarget {
        int dimension = 1;  // 1 to 4; anything else does nothing
        engine::Vec4 start{};
        engine::Vec4 end{};
        engine::Event<float> onUpdateFloat;
        engine::Event<engine::Vec2> onUpdateVector2;
        engine::Event<engine::Vec3> onUpdateVector3;
        engine::Event<engine::Vec4> onUpdateVector4;

        void Update(float t) const;
    };

    engine::Ref<engine::ui::RectTransform> target;
    float duration = 0;
    float delay = 0;
    EaseType easeType = EaseType::Liner;
    engine::AnimationCurve curve;
    bool useGlobalPosition = false;
    engine::Vec2 targetPosition{};
    engine::Vec2 targetSizeDelta{};
    bool autoPlay = false;
    bool useOnStart = false;
    engine::Event<> onStart;
    bool useOnOver = false;
    engine::Event<> onOver;
    std::vector<TweenTarget> extraTargets;
    bool isPlaying = false;
    bool isTerminated = false;

    void Play();
    // The run stops at its next frame without writing end values.
    void Terminate();

protected:
    void Start() override;
    void OnDisable() override;

private:
    engine::Task Run();
    float Ease(float progress) const;
    void Apply(engine::Vec2 centre, engine::Vec2 size);
};
