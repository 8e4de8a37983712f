/*
 * Installs the UI in the App and runs its share of three frame phases: events, layout and drawing.
 * Canvases and event systems are held as raw pointers, so they must be removed before they are
 * destroyed. Layout sizes the root canvases first and then rebuilds the marked layout roots from
 * the outside in. Drawing and ray casting both start from SortingCanvases, so the canvas drawn
 * last is the first to be hit. With a render system the commands leave through ContributeDraw;
 * without one, Draw fills the system's own list.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/device/Screen.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiWalk.h"
#include "engine/ui/text/FixedAdvanceFont.h"

namespace engine::ui {

UISystem& UISystem::Current() {
    App& app = App::Current();
    if (auto* ui = app.Services().Get<UISystem>())
        return *ui;
    auto ui = std::make_shared<UISystem>();
    app.Services().Set<UISystem>(ui);
    // The hooks keep this raw pointer, so the service must stay in place for as long as the App
    // runs its phases.
    UISystem* raw = ui.get();
    app.AddPhaseHook(FramePhase::UiEvents, [raw] {
        if (EventSystem* events = raw->CurrentEventSystem())
            events->Process();
    });
    app.AddPhaseHook(FramePhase::Layout, [raw] { raw->UpdateLayout(); });
    app.AddPhaseHook(FramePhase::Draw, [raw] { raw->Draw(); });
    return *raw;
}

// Unlike Current, this never installs a system, so it suits code that may run while the App is
// going away.
UISystem* UISystem::Find() {
    App* app = App::CurrentOrNull();
    return app ? app->Services().Get<UISystem>() : nullptr;
}

std::uint64_t UISystem::RegisterCanvas(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end())
        canvases_.push_back(canvas);
    // A canvas registered again gets a new number but no second entry, so by enabling order it
    // moves behind its equals.
    return nextSequence_++;
}

void UISystem::UnregisterCanvas(Canvas* canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas), canvases_.end());
}

std::vector<Canvas*> UISystem::SortingCanvases() const {
    // Keys are read once per canvas, not on each comparison; the enabling sequence settles equal
    // keys.
    std::vector<std::pair<std::int64_t, Canvas*>> keyed;
    for (Canvas* c : canvases_) {
        if (c->IsActiveAndEnabled() && c->IsSortingRoot())
            keyed.emplace_back(c->SortKey(), c);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second->EnableSequence() < b.second->EnableSequence();
    });
    std::vector<Canvas*> out;
    out.reserve(keyed.size());
    for (auto& [key, c] : keyed)
        out.push_back(c);
    return out;
}

void UISystem::MarkLayoutRoot(RectTransform& root) {
    // Rebuilding moves and resizes rectangles, which could mark the same roots again and keep
    // layout running every frame.
    if (rebuildingLayout_)
        return;
    for (const auto& r : layoutRoots_) {
        if (r.Get() == &root)
            return;
    }
    layoutRoots_.emplace_back(&root);
}

void UISystem::RebuildLayouts() {
    if (layoutRoots_.empty())
        return;
    std::vector<Ref<RectTransform>> roots;
    // Takes the whole list, leaving layoutRoots_ empty for marks made after this rebuild.
    roots.swap(layoutRoots_);
    // Counts the transforms up to the top: a root canvas has 1, a panel in it 2, a list in that
    // panel 3. A reference to a destroyed object counts 0 and is skipped in the loop below.
    auto depth = [](const Ref<RectTransform>& r) {
        int d = 0;
        for (const Transform* t = r.Get(); t; t = t->Parent())
            ++d;
        return d;
    };
    // Outer layouts first: inner ones then see their final sizes.
    std::stable_sort(roots.begin(), roots.end(),
                     [&](const auto& a, const auto& b) { return depth(a) < depth(b); });
    rebuildingLayout_ = true;
    for (const auto& r : roots) {
        if (RectTransform* rt = r.Get(); rt && rt->GetGameObject().ActiveInHierarchy())
            LayoutRebuilder::Rebuild(*rt);
    }
    rebuildingLayout_ = false;
}

void UISystem::UpdateLayout() {
    // Runs over a copy, since resizing a canvas can call code that registers or unregisters
    // canvases.
    for (Canvas* c : std::vector<Canvas*>(canvases_)) {
        if (!c->IsActiveAndEnabled() || !c->IsRootCanvas())
            continue;
        auto* scaler = c->GetGameObject().GetComponent<CanvasScaler>();
        if (scaler && scaler->IsActiveAndEnabled())
            scaler->Handle();
        else
            c->FitToScreen();
    }
    // Comes after the loop because layouts are computed from the canvas sizes set there.
    RebuildLayouts();
}

IFont& UISystem::DefaultFont() {
    // Created on first need, so a program that sets its own font early never makes this one.
    if (!defaultFont_)
        defaultFont_ = std::make_shared<FixedAdvanceFont>();
    return *defaultFont_;
}

UISystem::UISystem() {
    RenderRegistry::AddContributor(this);
}

UISystem::~UISystem() {
    RenderRegistry::RemoveContributor(this);
}

void UISystem::Build(DrawList& out, float screenHeight, const DrawContext* context) {
    auto canvases = SortingCanvases();
    // Commands before this index were in the list already. If it holds 10 and the first pass adds
    // 30, a redraw removes those 30 and keeps the 10.
    std::size_t start = out.Commands().size();
    // A text that grows the glyph atlas moves the glyphs of texts drawn before it; then the canvases
    // are drawn again, and the stale texts rebuild (growth is rare and settles at once).
    for (int attempt = 0; attempt < 2; ++attempt) {
        CanvasRenderer renderer(out, screenHeight);
        // Read before drawing, because texts rebuilt inside DrawCanvas may add glyphs and so
        // change it.
        std::uint64_t generation = atlas_.UvGeneration();
        for (Canvas* c : canvases)
            renderer.DrawCanvas(*c, c->Order(context));
        if (atlas_.UvGeneration() == generation)
            break;
        auto& commands = out.MutableCommands();
        commands.erase(commands.begin() + static_cast<std::ptrdiff_t>(start), commands.end());
    }
}

void UISystem::BuildDrawList(DrawList& out) {
    Build(out, static_cast<float>(Screen::Height()), nullptr);
}

void UISystem::ContributeDraw(DrawContext& context) {
    // Build may have to take commands back, so they are gathered in a list of its own and moved to
    // the context once they are final.
    scratch_.Clear();
    Build(scratch_, static_cast<float>(context.Screen().height), &context);
    for (DrawCommand& cmd : scratch_.MutableCommands())
        context.Add(std::move(cmd));
    scratch_.Clear();
}

void UISystem::Draw() {
    // A render system asks for the commands itself.
    if (RenderSystem::Current())
        return;
    drawList_.Clear();
    BuildDrawList(drawList_);
}

std::vector<RaycastResult> UISystem::RaycastAll(Vec2 screenPoint) const {
    std::vector<RaycastResult> hits;
    int depth = 0;
    for (Canvas* c : SortingCanvases()) {
        bool casts = false;
        // A canvas that sorts on its own also takes part when a canvas above it has an enabled
        // raycaster.
        for (Canvas* k = c; k && !casts; k = k->ParentCanvas()) {
            auto* raycaster = k->GetGameObject().GetComponent<GraphicRaycaster>();
            casts = raycaster && raycaster->IsActiveAndEnabled();
        }
        if (!casts)
            continue;
        std::int64_t key = c->SortKey();
        WalkCanvas(*c, [&](Graphic& g, const UiState& state) {
            // Counted before the filters and across canvases, so it follows drawing order. With
            // equal keys and canvases of 3 and 2 graphics, the second canvas gets depths 4 and 5
            // and lies on top.
            ++depth;
            if (!g.RaycastTarget() || !state.group.blocksRaycasts)
                return;
            if (state.clipped && !state.clip.Contains(screenPoint))
                return;
            if (!g.Raycast(screenPoint))
                return;
            hits.push_back({Ref<GameObject>(&g.GetGameObject()), &g, c, key, depth, screenPoint});
        });
    }
    // The reverse of drawing order: highest key first, then the graphic walked last.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortKey != b.sortKey)
            return a.sortKey > b.sortKey;
        return a.depth > b.depth;
    });
    return hits;
}

}  // namespace engine::ui

namespace engine::ui {

void UISystem::PushEventSystem(EventSystem* system) {
    // Pushing a system that is already listed moves it to the end, where CurrentEventSystem looks,
    // without a duplicate.
    RemoveEventSystem(system);
    eventSystems_.push_back(system);
}

void UISystem::RemoveEventSystem(EventSystem* system) {
    // When the current system goes, the one enabled before it takes over; removing one that is not
    // listed does nothing.
    eventSystems_.erase(std::remove(eventSystems_.begin(), eventSystems_.end(), system), eventSystems_.end());
}

}  // namespace engine::ui
