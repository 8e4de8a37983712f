#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"

namespace engine {

class GameObject;

// A loaded scene: its name and the objects it owns.
class Scene {
public:
    ~Scene();
    const std::string& Name() const { return name_; }
    int Handle() const { return handle_; }
    bool IsPersistent() const { return persistent_; }
    std::vector<GameObject*> RootObjects() const;
    std::size_t ObjectCount() const { return objects_.size(); }
    // Time (game clock) at which the scene was activated.
    double LoadTime() const { return loadTime_; }

private:
    friend class GameObject;
    friend class SceneManager;
    friend class App;
    Scene(std::string name, int handle, bool persistent);
    std::unique_ptr<GameObject> Take(GameObject* go);
    void Adopt(std::unique_ptr<GameObject> go);

    std::string name_;
    int handle_;
    bool persistent_;
    double loadTime_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

// Scenes are code: a builder creates the objects of a scene by name.
using SceneBuilder = std::function<void(Scene&)>;

struct SceneOptions {
    // Simulated loading time of an asynchronous load, so switches can be tested with slow loads.
    double loadSeconds = 0;
};

class SceneRegistry {
public:
    static void Register(const std::string& name, SceneBuilder builder, SceneOptions options = {});
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();
    // The program's numbered scene list: scenes can be named by their index in it (a build index).
    // Set where the program starts, before any frame; like the registrations it is configuration
    // and outlives test cases.
    static void SetBuildList(std::vector<std::string> names);
    // The name at that index, or nothing when the index is outside the list.
    static std::optional<std::string> BuildListName(int index);

private:
    friend class SceneManager;
    static std::vector<std::string>& BuildList();
    struct Entry {
        SceneBuilder builder;
        SceneOptions options;
    };
    static std::map<std::string, Entry>& Entries();
};

enum class LoadSceneMode { Single, Additive };

// An asynchronous scene load. Progress stops at 0.9 while activation is held.
class SceneLoadOperation : public AsyncOperation {
public:
    const std::string& SceneName() const { return sceneName_; }
    bool AllowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }

private:
    friend class SceneManager;
    std::string sceneName_;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    double started_ = 0;
    double loadSeconds_ = 0;
    bool allowActivation_ = true;
    bool unload_ = false;
};

// Loads and unloads scenes. All calls belong to the main thread; loads complete in the frame's
// completions phase (asynchronous) or at the end of the frame (direct).
class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    Scene& ActiveScene();
    Scene* GetSceneByName(const std::string& name);
    Scene& PersistentScene() { return *persistent_; }
    std::vector<Scene*> LoadedScenes();
    // The scene objects are created in: the one being built, else the active one.
    Scene& CreationScene();

    // Direct load, carried out at the end of this frame. A single load cancels every asynchronous
    // load that has not activated yet. An unregistered name logs an error and changes nothing.
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name,
                                                       LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    // Builds a scene now; for start-up and tests outside a frame.
    void LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

    // Called by the App: advances asynchronous loads; carries out pending direct loads.
    void PumpAsync();
    void ApplyDirectLoads();
    void DestroyAll();

private:
    bool Activate(const std::string& name, LoadSceneMode mode);
    void UnloadScene(Scene* scene);

    std::unique_ptr<Scene> persistent_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* active_ = nullptr;
    Scene* building_ = nullptr;
    int nextHandle_ = 1;
    std::vector<std::shared_ptr<SceneLoadOperation>> pending_;
    std::vector<std::pair<std::string, LoadSceneMode>> directLoads_;
};

}  // namespace engine
