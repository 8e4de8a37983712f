#pragma once

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/ui/ScrollItem.h"

// Lays its children out on an arc around a cursor (in child units: child i sits at cursor i), shows
// only those within appearAngle of the cursor and tells those within cursorActiveRange that the
// cursor is on them.
class CircleScroll : public engine::Component {
public:
    // Clamped to [minCursorValue, maxCursorValue]; takes effect in the next Update.
    void SetCursor(float cursor);
    float Cursor() const { return nowCursor_; }

    // Scene fields.
    // +1 or -1: the side the arc bends to.
    int circleDirection = 1;
    // 1 lays the list along x, anything else along y.
    int listDirection = 1;
    float appearAngle = 0;
    float cursorActiveRange = 0;
    float radius = 0;
    // Degrees between neighbouring children.
    float distance = 0;
    float minCursorValue = 0;
    float maxCursorValue = 0;
    bool stayRotation = false;

protected:
    void Start() override;
    void Update() override;
    void OnTransformChildrenChanged() override;

private:
    void CollectChildren();
    void Place(engine::Transform& child, float offset) const;

    std::vector<engine::Ref<engine::Transform>> childList_;
    std::map<int, engine::Ref<ScrollItem>> scrollItemDic_;
    float nowCursor_ = 0;
};
