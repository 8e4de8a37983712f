/*
 * Keeps a tree of transforms and works out world placement from local values on demand. The local
 * setters store a value and call MarkDirty, which flags the whole subtree; LocalToWorld later
 * rebuilds a flagged matrix from the parent's and caches it. Position and the point conversions
 * read that matrix, while Rotation and LossyScale multiply up the parent chain on each call. A
 * transform's parent_ and its entry in that parent's children_ must change together.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

int Transform::SiblingIndex() const {
    // A root is in no children_ list, so its order comes from the scene; one not found there
    // counts as 0.
    if (!parent_) {
        auto roots = GetGameObject().GetScene()->RootObjects();
        auto it = std::find(roots.begin(), roots.end(), &GetGameObject());
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the removal, when the list is one shorter: for A, B, C, moving A to 3 gives
    // index 2 and the order B, C, A.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    parent_->MarkDirty();
    for (auto& c : parent_->GetGameObject().Components())
        c->OnTransformChildrenChanged();
}

bool Transform::IsChildOf(const Transform* other) const {
    // The walk starts at this, so a transform counts as its own child; SetParent relies on that to
    // refuse itself as parent.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == other)
            return true;
    }
    return false;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

// An empty path gives this transform itself. Among children of equal name the first wins, and a
// missing name ends the walk with nullptr.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->GetGameObject().Name() == name) {
                next = child;
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

void Transform::DetachFromParent() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_)
        return;
    if (parent && parent->IsChildOf(this))
        return;  // would make a cycle
    // Read before the links change, because these values are derived through the old parent.
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    Transform* oldParent = parent_;
    DetachFromParent();
    parent_ = parent;
    if (parent)
        parent->children_.push_back(this);
    GameObject& go = GetGameObject();
    Scene* target = parent ? parent->GetGameObject().GetScene() : go.GetScene();
    if (target != go.GetScene())
        go.MoveToScene(target);
    if (worldPositionStays) {
        Quat parentRot = parent ? parent->Rotation() : Quat::Identity();
        Vec3 parentScale = parent ? parent->LossyScale() : Vec3::One();
        // A zero parent scale cannot be undone by division, so that axis gets local scale 0.
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        localPosition_ = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
        localRotation_ = parentRot.Inverse() * worldRot;
        localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                       safeDiv(worldScale.z, parentScale.z)};
    }
    MarkDirty();
    // Having no parent counts as having an active one. Activation is passed on only if the object
    // is itself active and the parents' states differ.
    bool wasActive = oldParent ? oldParent->GetGameObject().ActiveInHierarchy() : true;
    bool nowActive = parent ? parent->GetGameObject().ActiveInHierarchy() : true;
    if (go.ActiveSelf() && wasActive != nowActive)
        go.PropagateActivation(nowActive);
    for (auto& c : go.Components())
        c->OnTransformParentChanged();
    if (oldParent) {
        for (auto& c : oldParent->GetGameObject().Components())
            c->OnTransformChildrenChanged();
    }
    if (parent) {
        for (auto& c : parent->GetGameObject().Components())
            c->OnTransformChildrenChanged();
    }
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q;
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::MarkDirty() {
    ++version_;
    dirty_ = true;
    // Goes down even where a child is already dirty, since each descendant's version_ must rise as
    // well.
    for (Transform* child : children_)
        child->MarkDirty();
}

const Mat4& Transform::LocalToWorld() const {
    if (dirty_) {
        Mat4 local = LocalMatrix();
        world_ = parent_ ? parent_->LocalToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::Position() const {
    return LocalToWorld().MultiplyPoint({0, 0, 0});
}

Quat Transform::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::LossyScale() const {
    Vec3 s = localScale_;
    return parent_ ? Vec3::Scale(parent_->LossyScale(), s) : s;
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q) {
    SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * q : q);
}

}  // namespace engine
