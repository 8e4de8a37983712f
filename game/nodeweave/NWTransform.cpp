/*
 * Writes or reads one coordinate of an object's position, rotation or scale, and answers whether
 * the object is active. SendF parses the name into a space and a set-or-add flag, reads the full
 * vector, changes one axis and stores the vector back. GetF uses the same Read after a leading
 * "ld", while GetI deals only with the active flags. Nothing is cached between calls, so no
 * preparation step is needed.
 */
#include "game/nodeweave/NWTransform.h"

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/nodeweave/NWMessage.h"

namespace {

using engine::Quat;
using engine::Transform;
using engine::Vec3;

enum class Space { World, Local, Rotation, Scale, LossyScale };

// A parsed write: the vector it touches, and whether the value is added to the old coordinate or
// replaces it.
struct Write {
    Space space;
    bool add;
};

std::optional<Write> ParseWrite(const std::string& name) {
    if (name == "position")
        return Write{Space::World, false};
    if (name == "localPosition")
        return Write{Space::Local, false};
    if (name == "rotation")
        return Write{Space::Rotation, false};
    if (name == "localScale")
        return Write{Space::Scale, false};
    if (name == "translate")
        return Write{Space::World, true};
    if (name == "localTranslate")
        return Write{Space::Local, true};
    if (name == "rotate")
        return Write{Space::Rotation, true};
    return std::nullopt;
}

// Accepts "lossyScale", which can't be written, and leaves out the adding names such as
// "translate", which have nothing to read.
std::optional<Space> ParseRead(const std::string& name) {
    if (name == "position")
        return Space::World;
    if (name == "localPosition")
        return Space::Local;
    if (name == "rotation")
        return Space::Rotation;
    if (name == "localScale")
        return Space::Scale;
    if (name == "lossyScale")
        return Space::LossyScale;
    return std::nullopt;
}

Vec3 Read(const Transform& t, Space space) {
    switch (space) {
        case Space::World:
            return t.Position();
        case Space::Local:
            return t.LocalPosition();
        case Space::Rotation:
            return t.Rotation().EulerAngles();
        case Space::Scale:
            return t.LocalScale();
        case Space::LossyScale:
            return t.LossyScale();
    }
    return {};
}

void Store(Transform& t, Space space, Vec3 v) {
    switch (space) {
        case Space::World:
            t.SetPosition(v);
            break;
        case Space::Local:
            t.SetLocalPosition(v);
            break;
        case Space::Rotation:
            // One angle is changed by going through Euler angles and back. Several angle triples
            // can describe the same rotation, so a later read may give other angles than those
            // written.
            t.SetRotation(Quat::Euler(v));
            break;
        case Space::Scale:
            t.SetLocalScale(v);
            break;
        // ParseWrite never yields this space, so no write arrives here; the case only completes
        // the switch.
        case Space::LossyScale:
            break;
    }
}

float& Coordinate(Vec3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Gives -1 for false so that 0 stays free for a GetI message that was not understood.
int Truth(bool value) {
    return value ? 1 : -1;
}

}  // namespace

float NWTransform::SendF(const std::string& message, float value) {
    auto parts = NWSplitMessage(message);
    auto write = ParseWrite(parts[0]);
    if (!write)
        return static_cast<float>(NWWarnUnexpected(message, NWUnexpected::FirstPart));
    auto axis = parts.size() > 1 ? NWAxisIndex(parts[1], 3) : std::nullopt;
    if (!axis)
        return static_cast<float>(NWWarnUnexpected(message, NWUnexpected::LaterPart));
    if (!NWAcceptValue(message, value))
        return 0;
    Transform& t = GetTransform();
    Vec3 v = Read(t, write->space);
    float& c = Coordinate(v, *axis);
    // c refers into v, so this changes the vector stored next. At (1, 5, 0), "translate.y" with 2
    // stores (1, 7, 0), while "position.y" with 2 stores (1, 2, 0).
    c = write->add ? c + value : value;
    Store(t, write->space, v);
    return NWResult::Handled;
}

float NWTransform::GetF(const std::string& message) {
    auto parts = NWSplitMessage(message);
    if (parts[0] != "ld") {
        NWWarnUnexpected(message, NWUnexpected::FirstPart);
        return 0;
    }
    auto space = parts.size() > 1 ? ParseRead(parts[1]) : std::nullopt;
    if (!space) {
        NWWarnUnexpected(message, NWUnexpected::LaterPart);
        return 0;
    }
    // As in a write, parts after the axis are ignored; a missing or unknown axis answers 0 with no
    // warning.
    auto axis = parts.size() > 2 ? NWAxisIndex(parts[2], 3) : std::nullopt;
    if (!axis)
        return 0;
    Vec3 v = Read(GetTransform(), *space);
    return Coordinate(v, *axis);
}

int NWTransform::GetI(const std::string& message) {
    auto parts = NWSplitMessage(message);
    if (parts[0] != "gameObject") {
        NWWarnUnexpected(message, NWUnexpected::FirstPart);
        return 0;
    }
    // A missing second part becomes an empty string, matches neither name and answers 0.
    const std::string what = parts.size() > 1 ? parts[1] : "";
    if (what == "activeInHierarchy")
        return Truth(GetGameObject().ActiveInHierarchy());
    if (what == "activeSelf")
        return Truth(GetGameObject().ActiveSelf());
    return 0;
}
