#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"
#include "game/ui/EventTrigger.h"

namespace Quorvel {

// The game's scene switcher, held by the game manager. It replaces the running scene asynchronously
// with a minimum transition time counted from the request, an optional wait condition, one-shot
// load-over and wait-over events, objects kept across every switch and cut-out objects kept only
// until the end of the next switch. One switch at a time; main thread only.
//
// A request that is ignored (a switch is prepared or running, the name is empty, already active,
// not registered, or the info text is malformed) never keeps its wait-over events for a later
// switch: they fire at once, so whatever locks they release are released. Only while a running
// switch has not yet fired its own wait-over events do they fire with it. Load-over events stay
// registered for the next switch.
//
// A direct scene load that cancels the pending load (log-out, the main menu's log-out key) cuts the
// switch short: its remaining events are dropped, the old scene's cut-out objects destroyed, and
// the switcher is idle again.
class SceneManager : public engine::Component {
public:
    using WaitPredicate = std::function<bool()>;
    enum class SwitchState { Idle, Prepared, Switching };

    // Single-precision 0.9 less 0.000001: a load held before activation stops at 0.9.
    static constexpr double kLoadedProgress = 0.8999989761581421;
    static constexpr double kNoWait = 0.000001;

    void StartNextScene(const std::string& nextScene, float transTime, WaitPredicate waitPredicator = {});
    // "Name,seconds" from scene data; a malformed text logs an error and is an ignored request.
    void StartNextScene(const std::string& info);
    // Loads the scene ahead with its activation held; StartNextScenePrepared completes the switch.
    void PreparedNextScene(const std::string& sceneName);
    void StartNextScenePrepared(float transTime, WaitPredicate waitPredicator = {});

    // Each registration is used once.
    void SetLoadOverEvent(EventTrigger* trigger);
    void SetWaitOverEvent(EventTrigger* trigger);
    void SetLoadOverBoundEvent(engine::Event<> event);
    void SetWaitOverBoundEvent(engine::Event<> event);

    // Kept until ClearDontDestroyOnLoadObject (log-out).
    void DontDestroyOnLoadScene(engine::GameObject* object);
    // Kept until the end of the switch away from the active scene.
    void DontDestroyBeforeCutIn(engine::GameObject* object);
    // Destroys every kept object that still exists, the game manager's own included, and every
    // cut-out object, so nothing registered here outlives a log-out.
    void ClearDontDestroyOnLoadObject();
    // Drops a prepared or running switch with all its registrations; the log-out path uses it.
    void CancelSwitch();

    SwitchState State() const;
    const std::string& NextScene() const { return nextScene_; }
    // The prepared or running load; none while idle.
    std::shared_ptr<const engine::SceneLoadOperation> PendingLoad() const { return async_; }
    std::vector<engine::GameObject*> KeptObjects() const;
    std::vector<engine::GameObject*> CutOutObjects(const std::string& sceneName) const;

protected:
    void Update() override;

private:
    bool CanStart(const std::string& nextScene);
    bool SwitcherActive(const std::string& nextScene) const;
    bool LoadHeld(const std::string& sceneName);
    void BeginSwitch(float transTime, WaitPredicate waitPredicator);
    engine::Task SwitchRoutine(std::shared_ptr<engine::SceneLoadOperation> load, std::string oldScene,
                               double startTime);
    void IgnoreRequest();
    void FireWaitOver();
    void DestroyCutOuts(const std::string& sceneName);
    void ForgetLostLoad();
    void EndSwitch();

    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> cutOutObjects_;
    std::vector<engine::Ref<engine::GameObject>> keptObjects_;
    std::string nextScene_;
    float transTime_ = 0;
    WaitPredicate waitPredicator_;
    std::shared_ptr<engine::SceneLoadOperation> async_;
    std::vector<engine::Ref<EventTrigger>> loadOverEvents_;
    std::vector<engine::Ref<EventTrigger>> waitOverEvents_;
    std::vector<engine::Event<>> loadOverBoundEvents_;
    std::vector<engine::Event<>> waitOverBoundEvents_;

    engine::TaskHandle switchTask_;
    bool switching_ = false;
    bool waitOverFired_ = false;
    std::string oldScene_;
};

}  // namespace Quorvel
