#pragma once

#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "game/ui/ToastControlBase.h"

// The persistent toast queue: shows queued toasts one at a time in queue order, 0.5 s apart, and
// holds them back while toasts are not allowed (during a level).
class ToastControl : public engine::Component {
public:
    static constexpr float kGapSeconds = 0.5f;

    static engine::Ref<ToastControl> instance;
    // While false no further toast is shown; one already showing finishes. True at start.
    static bool AllowShowToast;

    std::string gotAchievementToastControl;

    // Queues the toast of a granted achievement, named by the locale text "ach.[" + id + "].name".
    static void GotAchievement(const std::string& achievementId);
    static std::string AchievementNameKey(const std::string& achievementId);
    // Keeps the toast across scene loads, inactive until its turn.
    void ShowToast(ToastControlBase* toast);

    std::size_t QueuedCount() const { return toastQueue_.size(); }
    bool ShowingToast() const { return showingToast_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Task ShowQueue();

    std::deque<engine::Ref<ToastControlBase>> toastQueue_;
    bool showingToast_ = false;
};
