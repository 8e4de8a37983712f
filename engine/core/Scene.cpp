/*
 * Keeps a table of scene builders by name and turns load requests into live scenes. Requests are
 * queued: PumpAsync works through asynchronous loads and unloads, ApplyDirectLoads through direct
 * loads, and LoadSceneNow skips the queue. All loads end in Activate, which for a single load
 * first unloads what is there and then runs the builder. Unloaded scenes and their objects are
 * handed to the App's graveyard instead of being destroyed on the spot.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Scene::Scene(std::string name, int handle, bool persistent)
    : name_(std::move(name)), handle_(handle), persistent_(persistent) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& go : objects_) {
        if (!go->GetTransform().Parent())
            roots.push_back(go.get());
    }
    return roots;
}

// Passes ownership to the caller, or returns null if the object is not in this scene; the result
// can go to another scene's Adopt.
std::unique_ptr<GameObject> Scene::Take(GameObject* go) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == go; });
    if (it == objects_.end())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy the object.
    auto owned = std::move(*it);
    objects_.erase(it);
    return owned;
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    objects_.push_back(std::move(go));
}

std::map<std::string, SceneRegistry::Entry>& SceneRegistry::Entries() {
    // Created on first use, so registrations from static initialisers work in whatever order the
    // files are initialised.
    static std::map<std::string, Entry> entries;
    return entries;
}

void SceneRegistry::Register(const std::string& name, SceneBuilder builder, SceneOptions options) {
    // Registering a name again replaces its builder and options.
    Entries()[name] = Entry{std::move(builder), options};
}

bool SceneRegistry::Has(const std::string& name) {
    return Entries().count(name) > 0;
}

std::vector<std::string> SceneRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : Entries())
        names.push_back(name);
    return names;
}

std::vector<std::string>& SceneRegistry::BuildList() {
    static std::vector<std::string> list;
    return list;
}

void SceneRegistry::SetBuildList(std::vector<std::string> names) {
    BuildList() = std::move(names);
}

std::optional<std::string> SceneRegistry::BuildListName(int index) {
    const auto& list = BuildList();
    // With three names in the list, 0 to 2 are accepted, while -1 and 3 give nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return std::nullopt;
    return list[static_cast<std::size_t>(index)];
}

namespace {
std::string UnknownSceneMessage(const std::string& name) {
    std::string known;
    for (const auto& n : SceneRegistry::Names())
        known += (known.empty() ? "" : ", ") + n;
    return "Scene \"" + name + "\" is not registered (registered: " + known + ")";
}
}  // namespace

// The persistent scene takes handle 0 and stays outside scenes_, so single loads and lookups by
// name pass it by. The unnamed first scene gives objects a home before any load.
SceneManager::SceneManager() : persistent_(new Scene("DontDestroyOnLoad", 0, true)) {
    scenes_.push_back(std::unique_ptr<Scene>(new Scene("", nextHandle_++, false)));
    active_ = scenes_.back().get();
}

SceneManager::~SceneManager() = default;

// Needs a loaded scene: after DestroyAll, active_ is null.
Scene& SceneManager::ActiveScene() {
    return *active_;
}

// An additive load can repeat a name; the scene loaded earliest is found then.
Scene* SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : scenes_) {
        if (s->name_ == name)
            return s.get();
    }
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        out.push_back(s.get());
    out.push_back(persistent_.get());
    return out;
}

Scene& SceneManager::CreationScene() {
    return building_ ? *building_ : *active_;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    if (!SceneRegistry::Has(name)) {
        Log::Error(UnknownSceneMessage(name));
        return;
    }
    if (mode == LoadSceneMode::Single) {
        for (auto& op : pending_) {
            if (!op->unload_)
                op->Cancel();
        }
        // Unloads stay queued; only loads give way to the single load.
        std::erase_if(pending_, [](const auto& op) { return !op->unload_; });
    }
    // Only queued, so the caller's scene still exists when this returns.
    directLoads_.emplace_back(name, mode);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name,
                                                                 LoadSceneMode mode) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName_ = name;
    op->mode_ = mode;
    if (!SceneRegistry::Has(name)) {
        std::string message = UnknownSceneMessage(name);
        Log::Error(message);
        // A failed operation is returned without being queued, so the caller always gets a
        // non-null result.
        op->Fail(message);
        return op;
    }
    op->started_ = App::Current().UnscaledTime();
    op->loadSeconds_ = SceneRegistry::Entries()[name].options.loadSeconds;
    pending_.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName_ = name;
    op->unload_ = true;
    Scene* scene = GetSceneByName(name);
    if (!scene) {
        std::string message = "Scene \"" + name + "\" is not loaded";
        Log::Error(message);
        op->Fail(message);
        return op;
    }
    // Tested again in PumpAsync, because other scenes may have gone by the time the unload runs.
    if (scenes_.size() == 1) {
        std::string message = "Scene \"" + name + "\" is the only loaded scene and cannot be unloaded";
        Log::Error(message);
        op->Fail(message);
        return op;
    }
    pending_.push_back(op);
    return op;
}

void SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    if (!SceneRegistry::Has(name)) {
        Log::Error(UnknownSceneMessage(name));
        return;
    }
    Activate(name, mode);
}

void SceneManager::PumpAsync() {
    // Works on a copy, since builders and teardown can request loads and so change pending_. Loads
    // added that way wait for the next pump.
    auto ops = pending_;
    double now = App::Current().UnscaledTime();
    for (auto& op : ops) {
        if (op->IsDone())
            continue;
        if (op->unload_) {
            if (Scene* scene = GetSceneByName(op->sceneName_); scene && scenes_.size() > 1) {
                UnloadScene(scene);
                op->Complete();
            } else {
                op->Fail("Scene \"" + op->sceneName_ + "\" cannot be unloaded");
            }
            continue;
        }
        double elapsed = now - op->started_;
        bool loaded = elapsed >= op->loadSeconds_;
        // A load of 0 seconds counts as loaded at once, so it never reaches the division. Halfway
        // through a 2 second load, progress is 0.9 * 1 / 2 = 0.45.
        float progress = loaded ? 0.9f : static_cast<float>(0.9 * elapsed / op->loadSeconds_);
        op->SetProgress(std::max(op->Progress(), progress));
        // While activation is held, the operation stays in pending_ and is looked at again on each
        // pump.
        if (loaded && op->allowActivation_) {
            if (Activate(op->sceneName_, op->mode_)) {
                op->Complete();
            } else {
                op->Fail(UnknownSceneMessage(op->sceneName_));
            }
        }
    }
    std::erase_if(pending_, [](const auto& op) { return op->IsDone(); });
}

void SceneManager::ApplyDirectLoads() {
    // Taken out first, so a direct load requested by a builder waits for the next call instead of
    // changing the list being walked.
    auto loads = std::move(directLoads_);
    directLoads_.clear();
    for (auto& [name, mode] : loads)
        Activate(name, mode);
}

bool SceneManager::Activate(const std::string& name, LoadSceneMode mode) {
    auto it = SceneRegistry::Entries().find(name);
    if (it == SceneRegistry::Entries().end())
        return false;
    // A copy, so the function survives if the code it runs registers the same name again.
    SceneBuilder builder = it->second.builder;
    App& app = App::Current();
    if (mode == LoadSceneMode::Single) {
        // UnloadScene removes the scene from scenes_, which is what ends this loop.
        while (!scenes_.empty())
            UnloadScene(scenes_.front().get());
        active_ = nullptr;
    }
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(name, nextHandle_++, false)));
    Scene* scene = scenes_.back().get();
    scene->loadTime_ = app.Time();
    if (mode == LoadSceneMode::Single || !active_)
        active_ = scene;
    // Saved and restored so that builds can nest: while the builder runs, CreationScene returns
    // the new scene, and afterwards the outer one.
    Scene* previousBuilding = building_;
    building_ = scene;
    app.BeginConstruction();
    builder(*scene);
    building_ = previousBuilding;
    app.EndConstruction();
    return true;
}

void SceneManager::UnloadScene(Scene* scene) {
    App& app = App::Current();
    // Teardown runs from the roots while the scene still owns its objects; only then does
    // ownership move to the graveyard.
    for (GameObject* root : scene->RootObjects())
        app.TeardownGameObject(root);
    for (auto& go : scene->objects_)
        app.Graveyard(std::move(go));
    scene->objects_.clear();
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == scene; });
    // The persistent scene is not in scenes_, so it loses its objects but stays itself.
    if (it != scenes_.end()) {
        app.GraveyardScene(std::move(*it));
        scenes_.erase(it);
    }
    // The earliest loaded of the remaining scenes takes over as active.
    if (active_ == scene)
        active_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

void SceneManager::DestroyAll() {
    pending_.clear();
    directLoads_.clear();
    while (!scenes_.empty())
        UnloadScene(scenes_.front().get());
    UnloadScene(persistent_.get());
    active_ = nullptr;
}

}  // namespace engine
