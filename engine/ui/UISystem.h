#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/DrawContributor.h"
#include "engine/render/DrawList.h"
#include "engine/ui/text/GlyphAtlas.h"

namespace engine::ui {

class Canvas;
class EventSystem;
class Graphic;
class RectTransform;

// One ray-cast hit on a graphic.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    std::int64_t sortKey = 0;
    // Drawing order within the sort key; higher is on top.
    int depth = 0;
    Vec2 screenPosition;
};

// The UI's part of each frame, installed in the current App on first use: in the UiEvents phase the
// current event system handles the touches; in the Layout phase the root canvases are scaled to the
// screen and the layouts marked dirty rebuilt; in the Draw phase every canvas adds its commands to
// the render system's draw list (as a draw contributor), or, without a render system, to a list of
// its own.
class UISystem : public IDrawContributor {
public:
    UISystem();
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    static UISystem& Current();
    // The current App's UI system if one was installed (null while none or no App exists).
    static UISystem* Find();

    std::uint64_t RegisterCanvas(Canvas* canvas);
    void UnregisterCanvas(Canvas* canvas);
    // Canvases that sort on their own, in drawing order (lowest key first, then enabling order).
    std::vector<Canvas*> SortingCanvases() const;

    // Layout: rebuilt in the Layout phase; marks made while a rebuild runs are dropped.
    void MarkLayoutRoot(RectTransform& root);
    void RebuildLayouts();
    bool RebuildingLayout() const { return rebuildingLayout_; }

    // Scalers, canvas rectangles and layout: what the Layout phase runs.
    void UpdateLayout();

    // Adds every canvas's commands for the current screen, unsorted (tests and benchmarks).
    void BuildDrawList(DrawList& out);
    // The render system's call in its Draw phase.
    void ContributeDraw(DrawContext& context) override;
    // Without a render system: the commands of the last Draw phase, unsorted.
    const DrawList& LastDrawList() const { return drawList_; }

    // Graphics under a screen point (bottom-left origin), topmost first. Only canvases with a
    // GraphicRaycaster take part.
    std::vector<RaycastResult> RaycastAll(Vec2 screenPoint) const;

    // The font of texts that name none (a fixed-advance font until the program sets one) and the
    // atlas every text draws its glyphs from. Set the font where the program starts.
    void SetDefaultFont(std::shared_ptr<IFont> font) { defaultFont_ = std::move(font); }
    IFont& DefaultFont();
    GlyphAtlas& Atlas() { return atlas_; }

    // The enabled event systems; the last one enabled handles the UiEvents phase.
    void PushEventSystem(EventSystem* system);
    void RemoveEventSystem(EventSystem* system);
    EventSystem* CurrentEventSystem() const { return eventSystems_.empty() ? nullptr : eventSystems_.back(); }

private:
    void Draw();
    void Build(DrawList& out, float screenHeight, const DrawContext* context);

    std::vector<Canvas*> canvases_;
    std::vector<EventSystem*> eventSystems_;
    std::uint64_t nextSequence_ = 1;
    std::vector<Ref<RectTransform>> layoutRoots_;
    bool rebuildingLayout_ = false;
    DrawList drawList_;
    DrawList scratch_;
    std::shared_ptr<IFont> defaultFont_;
    GlyphAtlas atlas_;
};

}  // namespace engine::ui
