/*
 * Holds the process-wide lists of what a frame is built from, as plain pointers it does not own.
 * Objects have to remove themselves before they die, or the lists would keep dangling pointers.
 * The getters return the live lists, not copies, so a caller that runs foreign code while looping
 * must expect them to change.
 */
#include "engine/render/RenderRegistry.h"

#include <algorithm>

#include "engine/core/Statics.h"

namespace engine {
namespace {

struct Lists {
    std::vector<Camera*> cameras;
    std::vector<Renderer*> renderers;
    std::vector<IDrawContributor*> contributors;
};

// Built on first use, so registration works whatever the order in which static objects are
// initialised.
Lists& Registry() {
    static Lists lists;
    return lists;
}

// Assigns into the existing object, so references to the lists stay valid and simply see them
// empty.
StaticReset reset_([] { Registry() = Lists{}; });

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

// Erases the first match and keeps the order of the rest; an item that is not listed is ignored. A
// renderer entered twice would need two removals.
template <class T>
void Remove(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

}  // namespace

void RenderRegistry::AddCamera(Camera* camera) {
    AddOnce(Registry().cameras, camera);
}
void RenderRegistry::RemoveCamera(Camera* camera) {
    Remove(Registry().cameras, camera);
}
const std::vector<Camera*>& RenderRegistry::Cameras() {
    return Registry().cameras;
}

// OnEnable and OnDisable come in pairs, so renderers need no duplicate check (it would cost a scan
// per enable in scenes of thousands).
void RenderRegistry::AddRenderer(Renderer* renderer) {
    if (renderer)
        Registry().renderers.push_back(renderer);
}
void RenderRegistry::RemoveRenderer(Renderer* renderer) {
    Remove(Registry().renderers, renderer);
}
const std::vector<Renderer*>& RenderRegistry::Renderers() {
    return Registry().renderers;
}

void RenderRegistry::AddContributor(IDrawContributor* contributor) {
    AddOnce(Registry().contributors, contributor);
}
void RenderRegistry::RemoveContributor(IDrawContributor* contributor) {
    Remove(Registry().contributors, contributor);
}
const std::vector<IDrawContributor*>& RenderRegistry::Contributors() {
    return Registry().contributors;
}

}  // namespace engine
