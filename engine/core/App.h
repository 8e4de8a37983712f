#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Scene.h"
#include "engine/core/Task.h"

namespace engine {

class Component;
class GameObject;
class Object;

// The parts of one frame, in the order App::RunFrame runs them.
enum class FramePhase {
    ClockTick,
    InputAndFocus,
    UiEvents,
    Start,
    Update,
    Tasks,
    LateUpdate,
    AsyncCompletions,
    Layout,
    Draw,
    EndOfFrame,
    Destruction,
};

// Platform services by interface type; chosen once where the program starts.
class ServiceRegistry {
public:
    template <class T>
    void Set(std::shared_ptr<T> service) {
        services_[typeid(T)] = std::shared_ptr<void>(service, service.get());
    }
    template <class T>
    T* Get() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    void Clear() { services_.clear(); }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

// One running game: scenes, components, tasks, time and services, advanced one frame at a time by
// the platform loop. Exactly one exists at a time; App::Current reaches it.
class App {
public:
    explicit App(IClock& clock);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App& Current();
    static App* CurrentOrNull();

    // One engine iteration in the fixed frame order.
    void RunFrame();

    IClock& Clock() const { return clock_; }
    SceneManager& Scenes() { return *scenes_; }
    ServiceRegistry& Services() { return services_; }

    // Frame timing (read in any phase).
    double DeltaTime() const { return deltaTime_; }
    double UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    double Time() const { return time_; }
    double UnscaledTime() const { return unscaledTime_; }
    double RealtimeSinceStartup() const { return clock_.Now() - startClock_; }
    long long FrameCount() const { return frameCount_; }
    double TimeScale() const { return timeScale_; }
    void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    bool SleepAllowed() const { return sleepAllowed_; }
    void SetSleepAllowed(bool allowed) { sleepAllowed_ = allowed; }
    // Longest frame delta the game sees, so a stall does not jump animations far ahead.
    void SetMaximumDeltaTime(double seconds) { maxDelta_ = seconds; }

    // Services hook into the phases that are theirs (input, UI dispatch, completions, layout, draw).
    int AddPhaseHook(FramePhase phase, std::function<void()> hook);
    void RemovePhaseHook(int id);

    // Delivered to every active component in the next input phase.
    void PostFocusChange(bool focused);
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }

    // Objects created while a scope is open get Awake/OnEnable only when the outermost scope closes, so
    // builders can set fields first.
    void BeginConstruction();
    void EndConstruction();

    FramePhase CurrentPhase() const { return phase_; }
    bool InFrame() const { return inFrame_; }

    // Internal to the core.
    void RegisterComponent(Component* c);
    void QueueAwake(Component* c);
    bool Constructing() const { return constructionDepth_ > 0; }
    void RequestDestroy(Object* object);
    void TeardownGameObject(GameObject* go);
    void Graveyard(std::unique_ptr<GameObject> go);
    void GraveyardScene(std::unique_ptr<Scene> scene);
    void DestroyNow(Object* object);
    TaskHandle StartTask(Component* host, Task task);
    void StopTask(const std::shared_ptr<TaskState>& state);
    void SuspendCurrent(std::coroutine_handle<> h, WaitKind kind, double deadline = 0,
                        std::function<bool()> until = {});
    TaskState* CurrentTask() const { return currentTask_; }

private:
    void RunPhase(FramePhase phase);
    void MergeNewComponents();
    void RunStarts();
    void RunUpdates(bool late);
    void ResumeTasks(bool endOfFrame);
    void Resume(const std::shared_ptr<TaskState>& state);
    void Finish(const std::shared_ptr<TaskState>& state);
    void DispatchFocus();
    void DestroyPending();

    IClock& clock_;
    std::unique_ptr<SceneManager> scenes_;
    ServiceRegistry services_;

    double startClock_ = 0;
    double lastClock_ = 0;
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double timeScale_ = 1;
    double maxDelta_ = 1.0 / 3.0;
    long long frameCount_ = 0;
    int targetFrameRate_ = 60;
    bool sleepAllowed_ = true;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    FramePhase phase_ = FramePhase::ClockTick;

    std::vector<Component*> components_;
    std::vector<Component*> newComponents_;
    bool componentsDirty_ = false;
    std::uint64_t nextSequence_ = 1;

    int constructionDepth_ = 0;
    std::vector<Component*> awakeQueue_;

    std::vector<Object*> destroyQueue_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<std::unique_ptr<Scene>> sceneGraveyard_;

    std::vector<std::shared_ptr<TaskState>> tasks_;
    TaskState* currentTask_ = nullptr;

    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    std::vector<bool> focusEvents_;
};

// A construction scope as an RAII guard.
class ConstructionScope {
public:
    ConstructionScope() { App::Current().BeginConstruction(); }
    ~ConstructionScope() { App::Current().EndConstruction(); }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
};

// Frame time as the game reads it.
struct Time {
    static double DeltaTime() { return App::Current().DeltaTime(); }
    static double UnscaledDeltaTime() { return App::Current().UnscaledDeltaTime(); }
    static double Now() { return App::Current().Time(); }
    static double UnscaledNow() { return App::Current().UnscaledTime(); }
    static double RealtimeSinceStartup() { return App::Current().RealtimeSinceStartup(); }
    static long long FrameCount() { return App::Current().FrameCount(); }
    static double TimeSinceLevelLoad();
};

}  // namespace engine
