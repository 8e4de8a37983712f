#include "engine/ui/UIBehaviour.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* UIBehaviour::GetRectTransform() const {
    // An object's transform never changes kind, so one look is enough.
    if (!rectTransformKnown_) {
        rectTransform_ = dynamic_cast<RectTransform*>(&GetTransform());
        rectTransformKnown_ = true;
    }
    return rectTransform_;
}

}  // namespace engine::ui
