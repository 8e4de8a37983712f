/*
 * Lets messages write and read the properties of a circle shape through two tables, one for each
 * value type. SendF and GetF search the floats, SendI and GetI the integers, and the shared
 * templates handle unknown names and a missing shape.
 */
#include "game/nodeweave/NWShapeCircle.h"

#include "game/nodeweave/NWShapeProperty.h"

namespace {

using engine::ui::CircleShape;

const NWShapeProperty<CircleShape, float> kCircleFloats[] = {
    {"blur", &CircleShape::Blur, &CircleShape::SetBlur},
    {"thickness", &CircleShape::Thickness, &CircleShape::SetThickness},
    {"angle", &CircleShape::Angle, &CircleShape::SetAngle},
    {"fill", &CircleShape::Fill, &CircleShape::SetFill},
};

// A table row fixes its value type, so "detail" needs a table of its own. Sent through SendF it is
// an unknown name, just as "blur" is through SendI.
const NWShapeProperty<CircleShape, int> kCircleInts[] = {
    {"detail", &CircleShape::Detail, &CircleShape::SetDetail},
};

}  // namespace

void NWShapeCircle::Init() {
    circleShape = NWFindShape<CircleShape>(GetGameObject(), "NWShapeCircle", "circle shape");
}

float NWShapeCircle::SendF(const std::string& message, float value) {
    CheckInit();
    return NWWriteShapeProperty(circleShape.Get(), kCircleFloats, message, value);
}

int NWShapeCircle::SendI(const std::string& message, int value) {
    CheckInit();
    return NWWriteShapeProperty(circleShape.Get(), kCircleInts, message, value);
}

float NWShapeCircle::GetF(const std::string& message) {
    CheckInit();
    return NWReadShapeProperty(circleShape.Get(), kCircleFloats, message);
}

int NWShapeCircle::GetI(const std::string& message) {
    CheckInit();
    return NWReadShapeProperty(circleShape.Get(), kCircleInts, message);
}
