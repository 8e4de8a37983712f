/*
 * Sends text messages to an NWSceneManager and checks which scenes are loaded afterwards and what
 * was logged. Each test starts with NWMenu loaded and the manager on an object that survives scene
 * changes. Loads and unloads asked for by message show up only after the runner has stepped, so a
 * test steps between a message and its check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/nodeweave/NWSceneManager.h"

using namespace engine;

namespace {

// Scenes named for these tests; each builds one marker object.
void RegisterTestScenes() {
    // The lambda copies only the pointer, which is enough because it points to a string literal.
    // The marker object shows whether a scene's contents are there, and not just its entry in the
    // list.
    for (const char* name : {"NWMenu", "NWLevel", "NWExtra"})
        SceneRegistry::Register(name, [name](Scene&) { GameObject::Create(std::string(name) + "Marker"); });
    // The order sets the build indices used below: NWMenu is 0, NWLevel 1 and NWExtra 2.
    SceneRegistry::SetBuildList({"NWMenu", "NWLevel", "NWExtra"});
}

class NWSceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration has to come before the load, which looks the scene up by name.
        RegisterTestScenes();
        scenes().LoadSceneNow("NWMenu");
        nw = GameObject::Create("nw")->AddComponent<NWSceneManager>();
        // `loadScene` replaces the loaded scenes, and without this the manager would go with them
        // and leave `nw` dangling.
        GameObject::DontDestroyOnLoad(&nw->GetGameObject());
    }
    // The registry is static and outlives the fixture, so the build list is emptied to keep its
    // indices out of later tests.
    void TearDown() override { SceneRegistry::SetBuildList({}); }

    static SceneManager& scenes() { return App::Current().Scenes(); }
    std::vector<std::string> Loaded() {
        std::vector<std::string> names;
        for (Scene* s : scenes().LoadedScenes()) {
            // The persistent scene is left out, so the expected lists name only scenes that a test
            // loaded itself.
            if (!s->IsPersistent())
                names.push_back(s->Name());
        }
        return names;
    }

    HeadlessRunner runner;
    LogCapture capture;
    NWSceneManager* nw = nullptr;
};

struct LoadCase {
    std::string message;
    std::vector<std::string> loaded;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << "`" << c.message << "`";
}

class NWSceneLoadTest : public NWSceneManagerTest, public ::testing::WithParamInterface<LoadCase> {};

// One step is enough for the async form too. The empty log shows that a successful load gives no
// warning.
TEST_P(NWSceneLoadTest, LoadsByNameOrBuildIndex) {
    nw->Send(GetParam().message);
    runner.Step();
    EXPECT_EQ(Loaded(), GetParam().loaded);
    EXPECT_TRUE(capture.Entries().empty());
}

// `loadScene` leaves just the new scene, while `loadSceneAsync` adds it beside NWMenu. A part that
// reads as an int is an index, even with a plus sign: `+2` loads NWExtra.
INSTANTIATE_TEST_SUITE_P(Messages, NWSceneLoadTest,
                         ::testing::Values(LoadCase{"loadScene.NWLevel", {"NWLevel"}},
                                           LoadCase{"loadScene.1", {"NWLevel"}},
                                           LoadCase{"loadScene.0", {"NWMenu"}},
                                           LoadCase{"loadScene.+2", {"NWExtra"}},
                                           LoadCase{"loadSceneAsync.NWExtra", {"NWMenu", "NWExtra"}},
                                           LoadCase{"loadSceneAsync.2", {"NWMenu", "NWExtra"}}));

TEST_F(NWSceneManagerTest, ADirectLoadHappensAtTheEndOfTheFrameAndReplacesEveryScene) {
    // A second scene is added first, so that replacing every scene can be told apart from
    // replacing the active one.
    nw->Send("loadSceneAsync.NWExtra");
    runner.Step();
    nw->Send("loadScene.NWLevel");
    // Checked before the step: the message alone has changed nothing yet, so code that runs later
    // in the same frame still sees the old scenes.
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"NWMenu", "NWExtra"}));
    runner.Step();
    EXPECT_EQ(Loaded(), std::vector<std::string>{"NWLevel"});
    EXPECT_NE(GameObject::Find("NWLevelMarker"), nullptr);
    EXPECT_EQ(GameObject::Find("NWMenuMarker"), nullptr);
}

TEST_F(NWSceneManagerTest, UnloadsByNameIndexOrTheRecordedScene) {
    nw->Send("loadSceneAsync.NWLevel");
    nw->Send("loadSceneAsync.NWExtra");
    runner.Step();
    // Index 2 is NWExtra in the build list. It happens to be third in the loaded list as well.
    nw->Send("unloadScene.2");
    runner.Step();
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"NWMenu", "NWLevel"}));
    // NWMenu was loaded first and is still the active scene after the two async loads, so it is
    // the one recorded, by name and by handle.
    nw->Send("recordScene");
    EXPECT_EQ(nw->scene.name, "NWMenu");
    EXPECT_EQ(nw->scene.handle, scenes().ActiveScene().Handle());
    nw->Send("unloadCurrentScene");
    runner.Step();
    EXPECT_EQ(Loaded(), std::vector<std::string>{"NWLevel"});
    nw->Send("unloadScene.NWLevel");
    runner.Step();
    // The only scene stays; the engine says why.
    EXPECT_EQ(Loaded(), std::vector<std::string>{"NWLevel"});
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "only loaded scene"));
}

// The record is matched by handle. After the reload a scene called NWMenu is loaded again, but
// with another handle, so the message must warn and unload nothing.
TEST_F(NWSceneManagerTest, TheRecordedSceneGoneSinceIsNotConfusedWithANewLoadOfItsName) {
    nw->Send("recordScene");
    nw->Send("loadScene.NWMenu");
    runner.Step();
    // With a second scene loaded, NWMenu could be unloaded. That it stays is therefore due to the
    // handle, not to the rule that the last scene is kept.
    nw->Send("loadSceneAsync.NWLevel");
    runner.Step();
    nw->Send("unloadCurrentScene");
    runner.Step();
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"NWMenu", "NWLevel"}));
    EXPECT_EQ(capture.Messages(LogLevel::Warning),
              std::vector<std::string>{"NWSceneManager: the recorded scene `NWMenu` is no longer loaded."});
}

struct BadSceneCase {
    std::string message;
    // Only a fragment of the expected log entry, since it is looked up with Contains.
    std::string error;
};

void PrintTo(const BadSceneCase& c, std::ostream* os) {
    *os << "`" << c.message << "`";
}

class NWBadSceneTest : public NWSceneManagerTest, public ::testing::WithParamInterface<BadSceneCase> {};

TEST_P(NWBadSceneTest, FailsCleanlyAndLeavesTheScenesAlone) {
    nw->Send(GetParam().message);
    // One step more than a successful load needs, so a late change to the scenes would show up as
    // well.
    runner.Steps(2);
    EXPECT_EQ(Loaded(), std::vector<std::string>{"NWMenu"});
    EXPECT_TRUE(capture.Contains(LogLevel::Error, GetParam().error)) << GetParam().message;
}

// Numbers that fit an int are indices, whether negative or 2147483647, and fail by range.
// `loadScene.../../etc` has nothing between its first two dots, so the name asked for is empty.
// NWLevel is registered but not loaded, hence the different error for unloading it.
INSTANTIATE_TEST_SUITE_P(
    SceneData, NWBadSceneTest,
    ::testing::Values(BadSceneCase{"loadScene.3", "No scene at build index 3."},
                      BadSceneCase{"loadScene.-1", "No scene at build index -1."},
                      BadSceneCase{"loadSceneAsync.2147483647", "No scene at build index 2147483647."},
                      // Too big for an index: a name, and no scene has it.
                      BadSceneCase{"loadScene.2147483648", "Scene \"2147483648\" is not registered"},
                      BadSceneCase{"loadScene.../../etc", "Scene \"\" is not registered"},
                      BadSceneCase{"loadScene.Nowhere", "Scene \"Nowhere\" is not registered"},
                      BadSceneCase{"unloadScene.NWLevel", "Scene \"NWLevel\" is not loaded"},
                      BadSceneCase{"unloadScene.9", "No scene at build index 9."}));

}  // namespace
