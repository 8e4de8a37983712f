/*
 * Changes or reads a single coordinate of a UI rectangle named by a dotted message. ParseProperty
 * and NWAxisIndex turn the parts into a property and an axis, and Read, Coordinate and Write then
 * do the access. Init looks up the rectangle that both handlers use, so they call CheckInit before
 * anything else.
 */
#include "game/nodeweave/NWRectTransform.h"

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/nodeweave/NWMessage.h"

namespace {

using engine::Vec2;
using engine::ui::RectTransform;

enum class RectProperty { AnchorMin, AnchorMax, AnchorPosition, SizeDelta, Pivot };

std::optional<RectProperty> ParseProperty(const std::string& name) {
    if (name == "anchorMin")
        return RectProperty::AnchorMin;
    if (name == "anchorMax")
        return RectProperty::AnchorMax;
    if (name == "anchorPosition")
        return RectProperty::AnchorPosition;
    if (name == "sizeDelta")
        return RectProperty::SizeDelta;
    if (name == "pivot")
        return RectProperty::Pivot;
    return std::nullopt;
}

Vec2 Read(const RectTransform& rect, RectProperty property) {
    switch (property) {
        case RectProperty::AnchorMin:
            return rect.AnchorMin();
        case RectProperty::AnchorMax:
            return rect.AnchorMax();
        case RectProperty::AnchorPosition:
            return rect.AnchoredPosition();
        case RectProperty::SizeDelta:
            return rect.SizeDelta();
        case RectProperty::Pivot:
            return rect.Pivot();
    }
    return {};
}

void Write(RectTransform& rect, RectProperty property, Vec2 v) {
    switch (property) {
        case RectProperty::AnchorMin:
            rect.SetAnchorMin(v);
            break;
        case RectProperty::AnchorMax:
            rect.SetAnchorMax(v);
            break;
        case RectProperty::AnchorPosition:
            rect.SetAnchoredPosition(v);
            break;
        case RectProperty::SizeDelta:
            rect.SetSizeDelta(v);
            break;
        case RectProperty::Pivot:
            rect.SetPivot(v);
            break;
    }
}

// Returns a reference so that SendF can assign through it. Everything but 0 means y, which holds
// because NWAxisIndex with two axes gives only 0 or 1.
float& Coordinate(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

}  // namespace

void NWRectTransform::Init() {
    // The cast gives null when the object's transform is not a RectTransform; writes then change
    // nothing and reads answer 0.
    rectTransform = dynamic_cast<RectTransform*>(&GetTransform());
    if (!rectTransform)
        engine::Log::Error("NWRectTransform on `" + GetGameObject().Name() +
                           "` found no UI rectangle; its messages change nothing.");
}

// Answers 1 for an unknown property, 3 for a missing or unknown axis, 0 for a value that is not
// finite and -1 once handled. Parts after the axis are ignored.
float NWRectTransform::SendF(const std::string& message, float value) {
    CheckInit();
    auto parts = NWSplitMessage(message);
    auto property = ParseProperty(parts[0]);
    if (!property)
        return static_cast<float>(NWWarnUnexpected(message, NWUnexpected::FirstPart));
    auto axis = parts.size() > 1 ? NWAxisIndex(parts[1], 2) : std::nullopt;
    if (!axis)
        return static_cast<float>(NWWarnUnexpected(message, NWUnexpected::LaterPart));
    if (!NWAcceptValue(message, value))
        return 0;
    if (auto* rect = rectTransform.Get()) {
        // The setters take a whole Vec2, so the current value is read first to keep the other
        // axis: "pivot.x" with 0.5 on a pivot of (0, 1) writes (0.5, 1).
        Vec2 v = Read(*rect, *property);
        Coordinate(v, *axis) = value;
        Write(*rect, *property, v);
    }
    return NWResult::Handled;
}

float NWRectTransform::GetF(const std::string& message) {
    CheckInit();
    auto parts = NWSplitMessage(message);
    // Reads carry a leading "ld", so the property and the axis sit one place further along than in
    // SendF.
    if (parts[0] != "ld") {
        NWWarnUnexpected(message, NWUnexpected::FirstPart);
        return 0;
    }
    auto property = parts.size() > 1 ? ParseProperty(parts[1]) : std::nullopt;
    if (!property) {
        NWWarnUnexpected(message, NWUnexpected::LaterPart);
        return 0;
    }
    // A missing or unknown axis answers 0 without a warning, unlike an unknown property.
    auto axis = parts.size() > 2 ? NWAxisIndex(parts[2], 2) : std::nullopt;
    auto* rect = rectTransform.Get();
    if (!axis || !rect)
        return 0;
    Vec2 v = Read(*rect, *property);
    return Coordinate(v, *axis);
}
