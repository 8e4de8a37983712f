/*
 * Loads the next scene with its activation held, releases it once loaded, waits out a minimum time
 * and an optional condition, then fires the wait-over events and destroys the old scene's cut-out
 * objects. A direct request passes CanStart and LoadHeld, a prepared one has its load already, and
 * both go on to BeginSwitch, which starts SwitchRoutine. A set async_ marks a prepared or running
 * switch, and switching_ tells the two apart. Update and the request methods call ForgetLostLoad
 * to notice a cancelled or failed load, and every end of a switch goes through EndSwitch.
 */
#include "game/frame/SceneManager.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "game/frame/SceneSwitchInfo.h"

namespace Quorvel {
namespace {
bool Lost(const engine::SceneLoadOperation& load) {
    return load.Cancelled() || load.Failed();
}

void Prune(std::vector<engine::Ref<engine::GameObject>>& objects) {
    std::erase_if(objects, [](const auto& ref) { return !ref; });
}

void AddOnce(std::vector<engine::Ref<engine::GameObject>>& objects, engine::GameObject* object) {
    // Dead references go first, so the list does not keep growing with objects that were destroyed
    // elsewhere.
    Prune(objects);
    if (std::none_of(objects.begin(), objects.end(), [&](const auto& ref) { return ref.Get() == object; }))
        objects.emplace_back(object);
}

std::vector<engine::GameObject*> Live(const std::vector<engine::Ref<engine::GameObject>>& objects) {
    std::vector<engine::GameObject*> live;
    for (const auto& ref : objects) {
        if (ref)
            live.push_back(ref.Get());
    }
    return live;
}

void DestroyAll(std::vector<engine::Ref<engine::GameObject>>& objects) {
    for (const auto& ref : objects)
        engine::GameObject::Destroy(ref);
    objects.clear();
}
}  // namespace

SceneManager::SwitchState SceneManager::State() const {
    if (switching_)
        return SwitchState::Switching;
    return async_ ? SwitchState::Prepared : SwitchState::Idle;
}

void SceneManager::StartNextScene(const std::string& nextScene, float transTime,
                                  WaitPredicate waitPredicator) {
    // The order matters: LoadHeld starts a load and overwrites async_, so it may run only after
    // CanStart has ruled out another switch.
    if (!CanStart(nextScene) || !LoadHeld(nextScene)) {
        IgnoreRequest();
        return;
    }
    BeginSwitch(transTime, std::move(waitPredicator));
}

void SceneManager::StartNextScene(const std::string& info) {
    auto parsed = ParseSceneSwitchInfo(info);
    if (!parsed) {
        engine::Log::Error("Scene switch ignored: \"" + info + "\" is not a scene name, a comma and a time");
        IgnoreRequest();
        return;
    }
    StartNextScene(parsed->sceneName, parsed->transTime);
}

void SceneManager::PreparedNextScene(const std::string& sceneName) {
    // A refusal fires no events here. If nothing is prepared, the later StartNextScenePrepared
    // finds no load and fires the wait-over events itself.
    if (CanStart(sceneName))
        LoadHeld(sceneName);
}

void SceneManager::StartNextScenePrepared(float transTime, WaitPredicate waitPredicator) {
    ForgetLostLoad();
    if (!async_ || switching_ || !SwitcherActive(nextScene_)) {
        IgnoreRequest();
        return;
    }
    BeginSwitch(transTime, std::move(waitPredicator));
}

// Idle, active, and a name that differs from the active scene's.
bool SceneManager::CanStart(const std::string& nextScene) {
    // A load lost since the last Update would otherwise still count as a switch under way and
    // block this request.
    ForgetLostLoad();
    if (async_) {
        engine::Log::Info("Scene switch to \"" + nextScene + "\" ignored: another switch is under way");
        return false;
    }
    return SwitcherActive(nextScene) && !nextScene.empty() &&
           nextScene != engine::App::Current().Scenes().ActiveScene().Name();
}

// The switch task runs on the switcher, so an inactive one could never finish a switch.
bool SceneManager::SwitcherActive(const std::string& nextScene) const {
    if (GetGameObject().ActiveInHierarchy())
        return true;
    engine::Log::Warning("Scene switch to \"" + nextScene + "\" ignored: the switcher is inactive");
    return false;
}

// An unregistered name fails here with the engine's logged error and leaves the switcher idle.
bool SceneManager::LoadHeld(const std::string& sceneName) {
    auto load = engine::App::Current().Scenes().LoadSceneAsync(sceneName);
    if (load->Failed())
        return false;
    // Without the hold the new scene could activate while the switch is only prepared. A load that
    // failed at once never gets into async_.
    load->SetAllowSceneActivation(false);
    async_ = std::move(load);
    nextScene_ = sceneName;
    return true;
}

void SceneManager::BeginSwitch(float transTime, WaitPredicate waitPredicator) {
    transTime_ = transTime;
    waitPredicator_ = std::move(waitPredicator);
    switching_ = true;
    waitOverFired_ = false;
    // Read before the new scene can activate, since afterwards the active name is the new one and
    // the old scene's cut-out objects would not be found.
    oldScene_ = engine::App::Current().Scenes().ActiveScene().Name();
    // The lists move into the callback below, so each registration is spent once and anything
    // registered from here on belongs to the next switch.
    auto triggers = std::move(loadOverEvents_);
    auto bound = std::move(loadOverBoundEvents_);
    loadOverEvents_.clear();
    loadOverBoundEvents_.clear();
    async_->OnCompleted([triggers = std::move(triggers), bound = std::move(bound)] {
        for (const auto& trigger : triggers) {
            // A trigger may have been destroyed between its registration and the end of the load.
            if (trigger)
                trigger->StartEvents();
        }
        for (const auto& event : bound)
            event.Invoke();
    });
    // The routine gets its own copies of the load and the name, because EndSwitch resets async_.
    // Taking the time here makes the loading count towards the transition time.
    switchTask_ = StartTask(SwitchRoutine(async_, oldScene_, engine::Time::Now()));
}

engine::Task SceneManager::SwitchRoutine(std::shared_ptr<engine::SceneLoadOperation> load,
                                         std::string oldScene, double startTime) {
    // A held load stops at 0.9, just above the threshold. A prepared scene that is already there
    // skips the wait, and a lost load ends it, as its progress might never get that far.
    if (!(load->Progress() > kLoadedProgress)) {
        // A named awaitable: GCC 12 destroys the captures of a lambda temporary in a co_await twice.
        engine::WaitUntil loaded([load] { return load->Progress() > kLoadedProgress || Lost(*load); });
        co_await loaded;
    }
    if (Lost(*load)) {
        ForgetLostLoad();
        co_return;
    }
    load->SetAllowSceneActivation(true);
    // With a transition time of 2 seconds, a load of 0.5 leaves 1.5 to wait, while a load of 3
    // gives -1 and no wait.
    double remaining = transTime_ - (engine::Time::Now() - startTime);
    if (remaining > kNoWait)
        co_await engine::WaitSeconds(remaining);
    if (waitPredicator_ && !waitPredicator_())
        co_await engine::WaitUntil(waitPredicator_);
    // The load can also be lost during either of the two waits above, so it is checked again
    // before any event fires.
    if (Lost(*load)) {
        ForgetLostLoad();
        co_return;
    }
    // Set before firing, so that a request made by one of these events has its own wait-over
    // events fired at once by IgnoreRequest; this switch will not fire the list again.
    waitOverFired_ = true;
    FireWaitOver();
    DestroyCutOuts(oldScene);
    co_await engine::NextFrame();
    EndSwitch();
}

void SceneManager::IgnoreRequest() {
    // A running switch that has yet to fire will take these events along. A switch that is only
    // prepared has no such moment ahead, so its events fire now.
    if (switching_ && !waitOverFired_)
        return;
    FireWaitOver();
}

void SceneManager::FireWaitOver() {
    // Emptying the members first lets an event register others, or cause a nested call, without
    // changing the lists being walked or firing anything twice.
    auto triggers = std::move(waitOverEvents_);
    auto bound = std::move(waitOverBoundEvents_);
    waitOverEvents_.clear();
    waitOverBoundEvents_.clear();
    for (const auto& trigger : triggers) {
        if (trigger)
            trigger->StartEvents();
    }
    for (const auto& event : bound)
        event.Invoke();
}

void SceneManager::ForgetLostLoad() {
    if (!async_ || !Lost(*async_))
        return;
    engine::Log::Info("Scene switch to \"" + nextScene_ + "\" dropped: its load was cancelled or failed");
    // When only a prepared load is lost, the wait-over events and cut-out objects stay for a later
    // request.
    if (switching_) {
        waitOverEvents_.clear();
        waitOverBoundEvents_.clear();
        DestroyCutOuts(oldScene_);
    }
    EndSwitch();
}

void SceneManager::EndSwitch() {
    StopTask(switchTask_);
    switchTask_ = {};
    async_.reset();
    switching_ = false;
    // Releases whatever the predicate has captured. nextScene_ is left alone, so NextScene still
    // gives the last target.
    waitPredicator_ = nullptr;
}

// Cut-out objects are not destroyed here, unlike after a lost load; ClearDontDestroyOnLoadObject
// does that.
void SceneManager::CancelSwitch() {
    EndSwitch();
    loadOverEvents_.clear();
    loadOverBoundEvents_.clear();
    waitOverEvents_.clear();
    waitOverBoundEvents_.clear();
}

void SceneManager::Update() {
    ForgetLostLoad();
}

void SceneManager::SetLoadOverEvent(EventTrigger* trigger) {
    if (trigger)
        loadOverEvents_.emplace_back(trigger);
}

void SceneManager::SetWaitOverEvent(EventTrigger* trigger) {
    if (trigger)
        waitOverEvents_.emplace_back(trigger);
}

void SceneManager::SetLoadOverBoundEvent(engine::Event<> event) {
    loadOverBoundEvents_.push_back(std::move(event));
}

void SceneManager::SetWaitOverBoundEvent(engine::Event<> event) {
    waitOverBoundEvents_.push_back(std::move(event));
}

void SceneManager::DontDestroyOnLoadScene(engine::GameObject* object) {
    if (!object)
        return;
    engine::GameObject::DontDestroyOnLoad(object);
    AddOnce(keptObjects_, object);
}

void SceneManager::DontDestroyBeforeCutIn(engine::GameObject* object) {
    if (!object)
        return;
    engine::GameObject::DontDestroyOnLoad(object);
    // Filed under the scene active now, because the switch away from it looks the list up by that
    // name.
    AddOnce(cutOutObjects_[engine::App::Current().Scenes().ActiveScene().Name()], object);
}

void SceneManager::DestroyCutOuts(const std::string& sceneName) {
    auto it = cutOutObjects_.find(sceneName);
    if (it == cutOutObjects_.end())
        return;
    DestroyAll(it->second);
    cutOutObjects_.erase(it);
}

void SceneManager::ClearDontDestroyOnLoadObject() {
    DestroyAll(keptObjects_);
    for (auto& [scene, objects] : cutOutObjects_)
        DestroyAll(objects);
    cutOutObjects_.clear();
}

std::vector<engine::GameObject*> SceneManager::KeptObjects() const {
    return Live(keptObjects_);
}

std::vector<engine::GameObject*> SceneManager::CutOutObjects(const std::string& sceneName) const {
    auto it = cutOutObjects_.find(sceneName);
    return it == cutOutObjects_.end() ? std::vector<engine::GameObject*>{} : Live(it->second);
}

}  // namespace Quorvel
