#include "game/nodeweave/NWScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/ScrollRect.h"

void NWScrollRect::Awake() {
    auto* scroll = GetGameObject().GetComponent<engine::ui::ScrollRect>();
    if (!scroll) {
        engine::Log::Warning("NWScrollRect on `" + GetGameObject().Name() + "` found no scroll view.");
        return;
    }
    // The scroll view may outlive this component; the listener then does nothing.
    engine::Ref<NWScrollRect> self(this);
    scroll->onValueChanged.AddListener([self](engine::Vec2) {
        if (auto* me = self.Get())
            NWSendAll(me->onValueChanged);
    });
}
