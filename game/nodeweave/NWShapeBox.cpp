/*
 * Lets messages write and read the float properties of a rounded box. The table ties each message
 * name to a getter and a setter, and the shared templates do the lookup, the warnings and the
 * call, so a new float property needs only a new row.
 */
#include "game/nodeweave/NWShapeBox.h"

#include "game/nodeweave/NWShapeProperty.h"

namespace {

using engine::ui::BoxShape;

// Names are compared with the whole message, never split at dots, so "radius" and "radius.tl" are
// separate keys.
const NWShapeProperty<BoxShape, float> kBoxProperties[] = {
    {"radius", &BoxShape::Radius, &BoxShape::SetRadius},
    {"radius.tl", &BoxShape::TopLeftRadius, &BoxShape::SetTopLeftRadius},
    {"radius.tr", &BoxShape::TopRightRadius, &BoxShape::SetTopRightRadius},
    {"radius.bl", &BoxShape::BottomLeftRadius, &BoxShape::SetBottomLeftRadius},
    {"radius.br", &BoxShape::BottomRightRadius, &BoxShape::SetBottomRightRadius},
    {"inflate", &BoxShape::Inflate, &BoxShape::SetInflate},
    {"blur", &BoxShape::Blur, &BoxShape::SetBlur},
    {"thickness", &BoxShape::Thickness, &BoxShape::SetThickness},
};

}  // namespace

void NWShapeBox::Init() {
    boxShape = NWFindShape<BoxShape>(GetGameObject(), "NWShapeBox", "rounded-box shape");
}

float NWShapeBox::SendF(const std::string& message, float value) {
    CheckInit();
    return NWWriteShapeProperty(boxShape.Get(), kBoxProperties, message, value);
}

float NWShapeBox::GetF(const std::string& message) {
    CheckInit();
    return NWReadShapeProperty(boxShape.Get(), kBoxProperties, message);
}
