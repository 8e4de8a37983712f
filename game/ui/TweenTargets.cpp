/*
 * Maps each tween type to the kind of component it animates, then reads or writes the matching
 * property. KindOf makes that choice in one place, and Fits turns it into a runtime cast check.
 * Capture and Write both call Fits first, which is what makes their unchecked static_casts valid.
 * Values travel in a TweenValues, where the type decides which field counts: value3 for
 * transforms, value2 for rectangles, color or value for the rest. Nothing is stored between calls.
 */
#include "game/ui/TweenTargets.h"

#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/nodeweave/NWComponent.h"

namespace TweenTargets {
namespace {

using engine::ui::CanvasGroup;
using engine::ui::Graphic;
using engine::ui::RectTransform;

// None and Nothing are opposites: None is a type no case covers, which fits no component, while
// Nothing is a type that needs no component and so fits whatever is passed, null included.
enum class Kind { None, Transform, Rect, Graphic, Group, Sprite, Message, Nothing };

// The grouping here must agree with the casts in Capture and Write. Moving a type to another group
// without changing its cast there would let a static_cast run on a component of the wrong class.
Kind KindOf(TweenType type) {
    switch (type) {
        case TweenType::Move:
        case TweenType::LocalMove:
        case TweenType::Scale:
        case TweenType::Rotate:
            return Kind::Transform;
        case TweenType::AnchoredMove:
        case TweenType::UIWeightHeight:
        case TweenType::AnchorMin:
        case TweenType::AnchorMax:
            return Kind::Rect;
        case TweenType::Fade:
        case TweenType::Color:
            return Kind::Graphic;
        case TweenType::GroupFade:
            return Kind::Group;
        case TweenType::SpriteFade:
            return Kind::Sprite;
        case TweenType::NWComponent:
            return Kind::Message;
        case TweenType::BoundEvent:
            return Kind::Nothing;
    }
    // Reached by a value without a case above. Fits then refuses it, so Capture returns false and
    // Write does nothing.
    return Kind::None;
}

}  // namespace

// An unmapped type gives Kind::None and therefore also reports true, although no component will
// satisfy Fits for it.
bool NeedsTarget(TweenType type) {
    return KindOf(type) != Kind::Nothing;
}

// The casts accept derived classes, so a RectTransform also suits Move or Scale. A null target
// casts to null and is refused for every kind except Nothing.
bool Fits(TweenType type, engine::Component* target) {
    switch (KindOf(type)) {
        case Kind::Nothing:
            return true;
        case Kind::Transform:
            return dynamic_cast<engine::Transform*>(target) != nullptr;
        case Kind::Rect:
            return dynamic_cast<RectTransform*>(target) != nullptr;
        case Kind::Graphic:
            return dynamic_cast<Graphic*>(target) != nullptr;
        case Kind::Group:
            return dynamic_cast<CanvasGroup*>(target) != nullptr;
        case Kind::Sprite:
            return dynamic_cast<engine::SpriteRenderer*>(target) != nullptr;
        case Kind::Message:
            return dynamic_cast<NWComponent*>(target) != nullptr;
        case Kind::None:
            return false;
    }
    return false;
}

// Changes only the fields the type uses and leaves the others as the caller had them. When the
// result is false, start is untouched.
bool Capture(TweenType type, engine::Component* target, TweenValues& start) {
    if (!Fits(type, target))
        return false;
    switch (type) {
        case TweenType::Move:
            start.value3 = static_cast<engine::Transform*>(target)->Position();
            break;
        case TweenType::LocalMove:
            start.value3 = static_cast<engine::Transform*>(target)->LocalPosition();
            break;
        case TweenType::Scale:
            start.value3 = static_cast<engine::Transform*>(target)->LocalScale();
            break;
        case TweenType::Rotate:
            start.value3 = static_cast<engine::Transform*>(target)->LocalEulerAngles();
            break;
        case TweenType::AnchoredMove:
            start.value2 = static_cast<RectTransform*>(target)->AnchoredPosition();
            break;
        case TweenType::UIWeightHeight:
            start.value2 = static_cast<RectTransform*>(target)->Size();
            break;
        case TweenType::AnchorMin:
            start.value2 = static_cast<RectTransform*>(target)->AnchorMin();
            break;
        case TweenType::AnchorMax:
            start.value2 = static_cast<RectTransform*>(target)->AnchorMax();
            break;
        case TweenType::Fade:
        case TweenType::Color:
            // Keeps the whole colour as well as its alpha: a Graphic with alpha 0.4 gives value
            // 0.4 and a color whose red, green and blue can be handed back unchanged in Write.
            start.color = static_cast<Graphic*>(target)->GetColor();
            start.value = start.color.a;
            break;
        case TweenType::SpriteFade:
            start.color = static_cast<engine::SpriteRenderer*>(target)->GetColor();
            start.value = start.color.a;
            break;
        case TweenType::GroupFade:
            start.value = static_cast<CanvasGroup*>(target)->Alpha();
            break;
        // These two types have no readable start value, yet Capture still returns true for them
        // because the target was acceptable.
        case TweenType::NWComponent:
        case TweenType::BoundEvent:
            break;
    }
    return true;
}

void Write(TweenType type, engine::Component* target, const TweenValues& v) {
    // Fits alone lets a null target through for BoundEvent, so null is tested separately.
    if (!Fits(type, target) || !target)
        return;
    switch (type) {
        case TweenType::Move:
            static_cast<engine::Transform*>(target)->SetPosition(v.value3);
            break;
        case TweenType::LocalMove:
            static_cast<engine::Transform*>(target)->SetLocalPosition(v.value3);
            break;
        case TweenType::Scale:
            static_cast<engine::Transform*>(target)->SetLocalScale(v.value3);
            break;
        case TweenType::Rotate:
            static_cast<engine::Transform*>(target)->SetLocalEulerAngles(v.value3);
            break;
        case TweenType::AnchoredMove:
            static_cast<RectTransform*>(target)->SetAnchoredPosition(v.value2);
            break;
        // Width and height are set one axis at a time. Capture reads the same pair through Size(),
        // so a captured value2 can be passed straight back.
        case TweenType::UIWeightHeight: {
            auto* rect = static_cast<RectTransform*>(target);
            rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, v.value2.x);
            rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, v.value2.y);
            break;
        }
        case TweenType::AnchorMin:
            static_cast<RectTransform*>(target)->SetAnchorMin(v.value2);
            break;
        case TweenType::AnchorMax:
            static_cast<RectTransform*>(target)->SetAnchorMax(v.value2);
            break;
        // Fade writes the full colour just as Color does and does not look at v.value, so the
        // faded alpha must already be in v.color.a. GroupFade is the reverse and reads only
        // v.value.
        case TweenType::Fade:
        case TweenType::Color:
            static_cast<Graphic*>(target)->SetColor(v.color);
            break;
        case TweenType::SpriteFade:
            static_cast<engine::SpriteRenderer*>(target)->SetColor(v.color);
            break;
        case TweenType::GroupFade:
            static_cast<CanvasGroup*>(target)->SetAlpha(v.value);
            break;
        case TweenType::NWComponent:
        case TweenType::BoundEvent:
            break;
    }
}

}  // namespace TweenTargets
