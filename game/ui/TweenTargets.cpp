#include "game/ui/TweenTargets.h"

#include "engine/core/Transform.h"
#include "game/nodeweave/NWComponent.h"

namespace TweenTargets {
namespace {

engine::Transform* AsTransform(engine::Component* c) {
    return dynamic_cast<engine::Transform*>(c);
}

bool IsTransformType(TweenType type) {
    return type == TweenType::Move || type == TweenType::LocalMove || type == TweenType::Scale ||
           type == TweenType::Rotate;
}

}  // namespace

bool NeedsTarget(TweenType type) {
    return type != TweenType::BoundEvent;
}

bool Fits(TweenType type, engine::Component* target) {
    if (!target)
        return !NeedsTarget(type);
    if (IsTransformType(type))
        return AsTransform(target) != nullptr;
    if (type == TweenType::NWComponent)
        return dynamic_cast<NWComponent*>(target) != nullptr;
    if (type == TweenType::BoundEvent)
        return true;
    return false;
}

bool Capture(TweenType type, engine::Component* target, TweenValues& start) {
    if (!Fits(type, target))
        return false;
    if (auto* t = AsTransform(target)) {
        switch (type) {
            case TweenType::Move:
                start.value3 = t->Position();
                break;
            case TweenType::LocalMove:
                start.value3 = t->LocalPosition();
                break;
            case TweenType::Scale:
                start.value3 = t->LocalScale();
                break;
            case TweenType::Rotate:
                start.value3 = t->LocalEulerAngles();
                break;
            default:
                break;
        }
    }
    return true;
}

void Write(TweenType type, engine::Component* target, const TweenValues& v) {
    if (auto* t = AsTransform(target)) {
        switch (type) {
            case TweenType::Move:
                t->SetPosition(v.value3);
                break;
            case TweenType::LocalMove:
                t->SetLocalPosition(v.value3);
                break;
            case TweenType::Scale:
                t->SetLocalScale(v.value3);
                break;
            case TweenType::Rotate:
                t->SetLocalEulerAngles(v.value3);
                break;
            default:
                break;
        }
    }
}

}  // namespace TweenTargets
