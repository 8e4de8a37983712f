/*
 * Turns granted achievements into toasts and plays them from one queue. GotAchievement
 * instantiates a named template, sets its text and hands it to ShowToast, which parks the object
 * inactive and starts the ShowQueue task if none is running. That task takes toasts from the front
 * until the queue is empty, then ends, and a later ShowToast starts it again.
 */
#include "game/ui/ToastControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/core/Templates.h"
#include "game/localisation/MultiLanguageService.h"
#include "game/ui/GotAchievementToastControl.h"
#include "game/ui/KeepAlive.h"

engine::Ref<ToastControl> ToastControl::instance;
bool ToastControl::AllowShowToast = true;

namespace {
engine::StaticReset reset_([] {
    ToastControl::instance.Reset();
    ToastControl::AllowShowToast = true;
});
}  // namespace

void ToastControl::Awake() {
    TakePersistentInstance(instance, this);
}

void ToastControl::OnDestroy() {
    if (instance.Get() == this)
        instance.Reset();
}

std::string ToastControl::AchievementNameKey(const std::string& achievementId) {
    return "ach.[" + achievementId + "].name";
}

void ToastControl::GotAchievement(const std::string& achievementId) {
    if (!instance) {
        engine::Log::Warning("No toast queue for the achievement " + achievementId);
        return;
    }
    const std::string& name = instance->gotAchievementToastControl;
    if (!engine::TemplateRegistry::Has(name)) {
        engine::Log::Error("No toast template \"" + name + "\"");
        return;
    }
    engine::GameObject* object = engine::TemplateRegistry::Instantiate(name, nullptr);
    auto* toast = object ? object->GetComponent<GotAchievementToastControl>() : nullptr;
    if (!toast) {
        // An object whose template lacks the toast component would otherwise stay behind in the
        // scene.
        if (object)
            engine::GameObject::Destroy(object);
        return;
    }
    toast->SetName(MultiLanguageService::GetText(AchievementNameKey(achievementId)));
    instance->ShowToast(toast);
}

void ToastControl::ShowToast(ToastControlBase* toast) {
    if (!toast)
        return;
    engine::GameObject& object = toast->GetGameObject();
    // Activation starts the toast's own removal timer, so the object must stay inactive until
    // ShowQueue reaches it.
    object.SetActive(false);
    engine::GameObject::DontDestroyOnLoad(&object);
    toastQueue_.emplace_back(toast);
    // The flag stands for a running ShowQueue task; a second task would show two toasts at once.
    if (!showingToast_) {
        showingToast_ = true;
        StartTask(ShowQueue());
    }
}

engine::Task ToastControl::ShowQueue() {
    while (true) {
        if (toastQueue_.empty()) {
            showingToast_ = false;
            co_return;
        }
        engine::Ref<ToastControlBase> toast = toastQueue_.front();
        // Taken off before the wait, so QueuedCount no longer includes the toast that is next.
        toastQueue_.pop_front();
        engine::WaitUntil allowed([] { return AllowShowToast; });
        co_await allowed;
        // A log-out can remove a toast while it waits; the next one goes on.
        if (!toast)
            continue;
        // Read before activation, because the toast destroys itself after this time. With a delay
        // of 2 s the next toast may follow after 2.5 s.
        const float delay = toast->DestroyDelay();
        toast->GetGameObject().SetActive(true);
        co_await engine::WaitSeconds{delay};
        co_await engine::WaitSeconds{kGapSeconds};
    }
}
