/*
 * Runs the game frame by frame: each phase calls the engine's own work and the hooks registered
 * for it. Components enter a waiting list on registration, are awoken when construction closes,
 * are merged into one sorted list, and then get Start and the updates from that list. Destruction
 * works in two steps, first marking and queueing objects, later tearing them down and freeing them
 * together. Tasks are coroutines that record what they wait for and are resumed when it is due.
 * The loops rely on the flags torn_, started_ and enableCalled_ to decide which components to
 * call.
 */
#include "engine/core/App.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Not owned: the constructor sets it and the destructor clears it.
App* current = nullptr;

// The one ordering for awake, start and update: lower execution order first, then lower instance
// id. MergeNewComponents merges lists sorted this way, so a component's order must not change once
// it has been merged.
bool RunsBefore(const Component* a, const Component* b) {
    int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
    if (oa != ob)
        return oa < ob;
    return a->InstanceId() < b->InstanceId();
}
}  // namespace

App::App(IClock& clock) : clock_(clock) {
    if (current)
        Log::Error("A second App was created while one exists; it replaces the first");
    // Set before the SceneManager is built, so code run by its constructor can already reach
    // App::Current.
    current = this;
    startClock_ = clock_.Now();
    lastClock_ = startClock_;
    scenes_ = std::make_unique<SceneManager>();
}

// The order matters: scenes go first, while services and App::Current still work for teardown
// code, then tasks, then the objects waiting to be freed. The scene manager itself is released
// last.
App::~App() {
    scenes_->DestroyAll();
    for (auto& t : tasks_)
        StopTask(t);
    tasks_.clear();
    componentGraveyard_.clear();
    graveyard_.clear();
    sceneGraveyard_.clear();
    components_.clear();
    newComponents_.clear();
    services_.Clear();
    scenes_.reset();
    // An App that has been replaced by a newer one must not clear the newer one's pointer.
    if (current == this)
        current = nullptr;
}

// Needs a living App, and the assert checks that only in builds without NDEBUG. Code that may run
// before or after the App uses CurrentOrNull.
App& App::Current() {
    assert(current && "no App is running");
    return *current;
}

App* App::CurrentOrNull() {
    return current;
}

void App::RunFrame() {
    inFrame_ = true;
    RunPhase(FramePhase::ClockTick);
    RunPhase(FramePhase::InputAndFocus);
    RunPhase(FramePhase::UiEvents);
    RunPhase(FramePhase::Start);
    RunPhase(FramePhase::Update);
    RunPhase(FramePhase::Tasks);
    RunPhase(FramePhase::LateUpdate);
    RunPhase(FramePhase::AsyncCompletions);
    RunPhase(FramePhase::Layout);
    RunPhase(FramePhase::Draw);
    RunPhase(FramePhase::EndOfFrame);
    RunPhase(FramePhase::Destruction);
    inFrame_ = false;
}

void App::RunPhase(FramePhase phase) {
    phase_ = phase;
    // The due hooks are copied before any is called, so a hook may add or remove hooks without
    // disturbing the loop. A hook added meanwhile waits for the phase's next run, and one removed
    // meanwhile still runs this time.
    auto runHooks = [&] {
        std::vector<std::function<void()>> due;
        for (auto& h : hooks_) {
            if (h.phase == phase)
                due.push_back(h.fn);
        }
        for (auto& fn : due)
            fn();
    };
    switch (phase) {
        case FramePhase::ClockTick: {
            double now = clock_.Now();
            // With the default limit of 1/3 s, a 2 s stall counts as 0.333 s, and at time scale
            // 0.5 game time moves by 0.167 s. A clock that steps back gives 0. lastClock_ takes
            // the real time, so the cut-off part is dropped and not caught up later.
            unscaledDeltaTime_ = std::clamp(now - lastClock_, 0.0, maxDelta_);
            lastClock_ = now;
            deltaTime_ = unscaledDeltaTime_ * timeScale_;
            time_ += deltaTime_;
            unscaledTime_ += unscaledDeltaTime_;
            ++frameCount_;
            runHooks();
            break;
        }
        case FramePhase::InputAndFocus:
            // Hooks go first so that a focus change they post is delivered in this same phase.
            runHooks();
            DispatchFocus();
            break;
        case FramePhase::Start:
            // Components registered since the last merge must be in the sorted list before
            // RunStarts walks it; those created by a Start wait for a later merge.
            MergeNewComponents();
            RunStarts();
            runHooks();
            break;
        case FramePhase::Update:
            RunUpdates(false);
            runHooks();
            break;
        // This phase runs no hooks, unlike the others.
        case FramePhase::Tasks:
            ResumeTasks(false);
            break;
        case FramePhase::LateUpdate:
            RunUpdates(true);
            runHooks();
            break;
        case FramePhase::AsyncCompletions:
            runHooks();
            scenes_->PumpAsync();
            break;
        case FramePhase::EndOfFrame:
            ResumeTasks(true);
            runHooks();
            break;
        case FramePhase::Destruction:
            // The second pass tears down and frees what the direct loads put in the queue or
            // graveyard, so it does not linger until the next frame.
            DestroyPending();
            scenes_->ApplyDirectLoads();
            DestroyPending();
            runHooks();
            break;
        default:
            runHooks();
            break;
    }
}

// Ids count up and are not reused, so an old id can't remove a newer hook. Hooks of one phase run
// in the order they were added.
int App::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    int id = nextHookId_++;
    hooks_.push_back({id, phase, std::move(hook)});
    return id;
}

void App::RemovePhaseHook(int id) {
    std::erase_if(hooks_, [&](const Hook& h) { return h.id == id; });
}

void App::PostFocusChange(bool focused) {
    focusEvents_.push_back(focused);
}

void App::DispatchFocus() {
    // The events are taken out first, so a change posted by a handler waits for the next dispatch.
    auto events = std::move(focusEvents_);
    focusEvents_.clear();
    for (bool focused : events) {
        MergeNewComponents();
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i];
            if (!c->torn_ && c->enableCalled_)
                c->OnApplicationFocus(focused);
        }
    }
}

void App::BeginConstruction() {
    ++constructionDepth_;
}

void App::EndConstruction() {
    // With two nested scopes the inner close brings the depth from 2 to 1 and returns; only the
    // outer close goes on to the Awake calls.
    if (--constructionDepth_ > 0)
        return;
    // Awake and OnEnable for everything built in the scope, in execution order; more can be queued
    // meanwhile when an Awake builds further objects.
    while (!awakeQueue_.empty()) {
        // The depth is already 0 here, so a scope opened inside an Awake runs its own batch when
        // it closes, before this batch continues. Moving the queue out first keeps the two batches
        // apart.
        auto queue = std::move(awakeQueue_);
        awakeQueue_.clear();
        std::stable_sort(queue.begin(), queue.end(), RunsBefore);
        for (Component* c : queue)
            c->RunAwakeAndEnable();
    }
}

void App::RegisterComponent(Component* c) {
    c->sequence_ = nextSequence_++;
    // Kept apart from components_ so that creating a component during an update does not shift the
    // list being walked.
    newComponents_.push_back(c);
}

void App::QueueAwake(Component* c) {
    awakeQueue_.push_back(c);
}

void App::MergeNewComponents() {
    if (newComponents_.empty())
        return;
    // Torn components are dropped before sorting, then only the new ones are sorted. Merging
    // orders 0, 10 with new ones -1, 5 gives -1, 0, 5, 10.
    std::erase_if(newComponents_, [](Component* c) { return c->torn_; });
    std::stable_sort(newComponents_.begin(), newComponents_.end(), RunsBefore);
    std::vector<Component*> merged;
    merged.reserve(components_.size() + newComponents_.size());
    std::merge(components_.begin(), components_.end(), newComponents_.begin(), newComponents_.end(),
               std::back_inserter(merged), RunsBefore);
    components_ = std::move(merged);
    newComponents_.clear();
}

void App::RunStarts() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        // A component that isn't enabled is skipped, not marked, so it gets its Start in a later
        // frame once it is enabled.
        if (c->started_ || c->torn_ || !c->enableCalled_)
            continue;
        // Marked before the call, so Start is not called again even if it leads back into this
        // loop.
        c->started_ = true;
        c->Start();
    }
}

void App::RunUpdates(bool late) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        // A component enabled after this frame's Start phase has not started yet, so its first
        // update comes in a later frame.
        if (!c->started_ || c->torn_ || !c->enableCalled_)
            continue;
        if (late) {
            c->LateUpdate();
        } else {
            c->Update();
        }
    }
}

// Only marks and queues; the object stays alive until DestroyPending. The flag keeps a second
// request from queueing it twice.
void App::RequestDestroy(Object* object) {
    if (object->destroyRequested_)
        return;
    object->destroyRequested_ = true;
    destroyQueue_.push_back(object);
}

// Runs the shutdown callbacks of a whole subtree, children before parents and components in
// reverse order of their list. Nothing is freed here: clearing life_->object marks an object as
// dead, and DestroyPending reads that mark.
void App::TeardownGameObject(GameObject* go) {
    // A copy, because callbacks during teardown may change the child list.
    std::vector<Transform*> children = go->GetTransform().Children();
    for (Transform* child : children)
        TeardownGameObject(&child->GetGameObject());
    go->destroyRequested_ = true;
    for (auto it = go->components_.rbegin(); it != go->components_.rend(); ++it) {
        Component* c = it->get();
        if (c->torn_)
            continue;
        c->RunDisableIfNeeded();
        c->StopTasksOnDeactivate();
        // OnDestroy pairs with Awake, so a component that was never awoken gets none.
        if (c->awoken_)
            c->OnDestroy();
        c->torn_ = true;
        c->destroyRequested_ = true;
        c->life_->object = nullptr;
    }
    go->life_->object = nullptr;
}

void App::Graveyard(std::unique_ptr<GameObject> go) {
    graveyard_.push_back(std::move(go));
}

void App::GraveyardScene(std::unique_ptr<Scene> scene) {
    sceneGraveyard_.push_back(std::move(scene));
}

void App::DestroyPending() {
    bool any = !graveyard_.empty() || !componentGraveyard_.empty();
    bool objectsTorn = false;
    // OnDestroy may request further destruction, so the loop repeats until a pass adds nothing to
    // the queue.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (Object* object : queue) {
            any = true;
            if (auto* go = dynamic_cast<GameObject*>(object)) {
                if (!go->life_->object)
                    continue;  // torn down with an ancestor
                TeardownGameObject(go);
                // The torn subtree leaves its scene in one sweep below, however large it is.
                go->GetTransform().DetachFromParent();
                objectsTorn = true;
            } else if (auto* c = dynamic_cast<Component*>(object)) {
                if (c->torn_ || dynamic_cast<Transform*>(c))
                    continue;  // a transform goes with its object
                c->RunDisableIfNeeded();
                c->StopTasksOnDeactivate();
                if (c->awoken_)
                    c->OnDestroy();
                c->torn_ = true;
                c->life_->object = nullptr;
                auto& list = c->gameObject_->components_;
                auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
                if (it != list.end()) {
                    // Ownership moves to the graveyard and the component is not deleted on the
                    // spot, because components_ and the other lists still hold raw pointers to it.
                    componentGraveyard_.push_back(std::move(*it));
                    list.erase(it);
                }
            }
        }
    }
    if (!any)
        return;
    if (objectsTorn) {
        for (Scene* scene : scenes_->LoadedScenes()) {
            auto& objects = scene->objects_;
            // Dead objects move to the back while the living keep their order, so each scene is
            // swept once no matter how many objects died.
            auto kept = std::stable_partition(objects.begin(), objects.end(),
                                              [](const auto& go) { return go->life_->object != nullptr; });
            for (auto it = kept; it != objects.end(); ++it)
                graveyard_.push_back(std::move(*it));
            objects.erase(kept, objects.end());
        }
    }
    // These raw pointers must go before the graveyards are cleared, since the tests read torn_
    // from components that are about to be freed.
    std::erase_if(components_, [](Component* c) { return c->torn_; });
    std::erase_if(newComponents_, [](Component* c) { return c->torn_; });
    std::erase_if(awakeQueue_, [](Component* c) { return c->torn_; });
    componentGraveyard_.clear();
    graveyard_.clear();
    sceneGraveyard_.clear();
}

// Processes the whole destroy queue, so objects queued earlier by others are destroyed now as
// well.
void App::DestroyNow(Object* object) {
    RequestDestroy(object);
    DestroyPending();
}

// Runs the task at once up to its first wait, so the returned handle may already be done. An empty
// task counts as done; one with a missing, torn or inactive host counts as both done and stopped.
TaskHandle App::StartTask(Component* host, Task task) {
    auto state = std::make_shared<TaskState>();
    if (!task.Valid()) {
        state->done = true;
        return TaskHandle(state);
    }
    if (!host || host->torn_ || !host->GetGameObject().ActiveInHierarchy()) {
        Log::Warning("A task was not started because its host \"" +
                     (host ? host->GetGameObject().Name() : std::string("(none)")) + "\" is inactive");
        state->done = true;
        state->stopped = true;
        return TaskHandle(state);
    }
    state->host = Ref<Component>(host);
    state->root = std::move(task);
    state->root.handle_.promise().state = state.get();
    state->resumePoint = state->root.handle_;
    // The host and the App share the state, so the host can stop its tasks when it is deactivated.
    // Both must know it before Resume, because the first stretch of the task may already
    // deactivate the host.
    host->tasks_.push_back(state);
    tasks_.push_back(state);
    Resume(state);
    return TaskHandle(state);
}

void App::SuspendCurrent(std::coroutine_handle<> h, WaitKind kind, double deadline,
                         std::function<bool()> until) {
    // Must be called from inside a running task, as it writes to the task that Resume made
    // current. The handle is stored because the suspended coroutine need not be the task's root.
    TaskState* s = currentTask_;
    s->resumePoint = h;
    s->wait = kind;
    s->waitFrame = frameCount_;
    s->deadline = deadline;
    s->until = std::move(until);
}

void App::Resume(const std::shared_ptr<TaskState>& state) {
    // A task may start another one, which nests Resume; the outer task has to become current again
    // afterwards.
    TaskState* previous = currentTask_;
    currentTask_ = state.get();
    state->running = true;
    // Cleared so that, after the resume, a value other than None shows that the coroutine
    // suspended through SuspendCurrent.
    state->wait = WaitKind::None;
    auto point = state->resumePoint;
    point.resume();
    state->running = false;
    currentTask_ = previous;
    if (state->root.handle_ && state->root.handle_.done()) {
        Finish(state);
    } else if (state->stopRequested || state->wait == WaitKind::None) {
        // Stopped from inside, or waited on something outside a task: end it.
        StopTask(state);
    }
}

void App::Finish(const std::shared_ptr<TaskState>& state) {
    state->done = true;
    // The exception lives in the coroutine's promise, so it is read before root is replaced. It is
    // logged and goes no further: one failing task does not end the frame.
    if (auto error = state->root.handle_.promise().error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Log::Error(std::string("A task ended with an exception: ") + e.what());
        } catch (...) {
            Log::Error("A task ended with an unknown exception");
        }
    }
    state->root = Task();
    state->until = nullptr;
}

void App::StopTask(const std::shared_ptr<TaskState>& state) {
    if (!state || state->done)
        return;
    // A coroutine must not be destroyed while it is executing, so a task stopping itself is only
    // flagged; Resume ends it at its next suspension.
    if (state->running) {
        state->stopRequested = true;
        return;
    }
    state->done = true;
    state->stopped = true;
    state->root = Task();
    state->until = nullptr;
}

void App::ResumeTasks(bool endOfFrame) {
    // The copy holds shared ownership and a fixed set: tasks started by a resumed task join tasks_
    // without disturbing the loop and are not visited in this pass.
    auto snapshot = tasks_;
    for (auto& state : snapshot) {
        if (state->done || state->running)
            continue;
        bool due = false;
        if (endOfFrame) {
            // There is no frame check here, so a wait begun during Update ends in the same frame.
            // A task that waits again after being resumed here goes on in the next frame.
            due = state->wait == WaitKind::EndOfFrame;
        } else if (frameCount_ > state->waitFrame) {
            switch (state->wait) {
                case WaitKind::Frame:
                    due = true;
                    break;
                case WaitKind::Seconds:
                    due = time_ >= state->deadline;
                    break;
                case WaitKind::RealtimeSeconds:
                    // unscaledTime_ adds up the limited frame deltas, so this ignores the time
                    // scale but still counts a long stall as at most the maximum delta.
                    due = unscaledTime_ >= state->deadline;
                    break;
                case WaitKind::Until:
                    due = !state->until || state->until();
                    break;
                default:
                    break;
            }
        }
        // Checked again because the until() condition may itself have stopped the task.
        if (due && !state->done)
            Resume(state);
    }
    std::erase_if(tasks_, [](const auto& s) { return s->done; });
}

// Measured in scaled game time, so it stands still while the time scale is 0. It follows whichever
// scene is active at the call.
double Time::TimeSinceLevelLoad() {
    App& app = App::Current();
    return app.Time() - app.Scenes().ActiveScene().LoadTime();
}

}  // namespace engine
