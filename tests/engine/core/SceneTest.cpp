/*
 * Tests loading, replacing and unloading scenes, and building or finding objects by name. The
 * fixture registers small scene builders that each create one root named after its scene, so
 * finding that root shows whether the scene is present. Loads are requested from the scene manager
 * and mostly land while the runner steps, so tests look both before and after stepping. The last
 * two tests need no scenes and do without the fixture.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"

using namespace engine;

namespace {

class Marker : public Component {};

class SceneTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so the same names may be registered repeatedly within
    // one process. The builders capture the name pointer by value; it refers to a string literal
    // and stays valid after the loop.
    void SetUp() override {
        for (const char* name : {"A", "B", "C"}) {
            SceneRegistry::Register(name,
                                    [name](Scene&) { GameObject::Create(std::string(name) + ".root"); });
        }
        // The load time of one second lets tests observe, hold or cancel a load that is under way.
        SceneRegistry::Register("Slow", [](Scene&) { GameObject::Create("Slow.root"); },
                                {.loadSeconds = 1.0});
    }
    // Must be declared before scenes, which is bound to a part of this runner's app when the
    // fixture is built.
    HeadlessRunner runner;
    SceneManager& scenes = runner.GetApp().Scenes();
};

TEST_F(SceneTest, ASingleLoadReplacesTheScenesButKeepsPersistentObjects) {
    scenes.LoadSceneNow("A");
    GameObject* kept = GameObject::Create("kept");
    GameObject::DontDestroyOnLoad(kept);
    // The ref turns empty when the object is destroyed, which shows that the old scene's root is
    // really gone.
    Ref<GameObject> aRoot(GameObject::Find("A.root"));
    scenes.LoadScene("B");
    EXPECT_EQ(scenes.ActiveScene().Name(), "A");  // direct loads land at the end of the frame
    runner.Step();
    EXPECT_EQ(scenes.ActiveScene().Name(), "B");
    EXPECT_FALSE(aRoot);
    EXPECT_NE(GameObject::Find("kept"), nullptr);
    EXPECT_NE(GameObject::Find("B.root"), nullptr);
}

TEST_F(SceneTest, AdditiveLoadAndUnloadByName) {
    scenes.LoadSceneNow("A");
    auto op = scenes.LoadSceneAsync("C", LoadSceneMode::Additive);
    // One step is enough because C was registered without a load time. The additive load leaves A
    // as the active scene.
    runner.Step();
    EXPECT_TRUE(op->IsDone());
    EXPECT_EQ(scenes.ActiveScene().Name(), "A");
    EXPECT_NE(GameObject::Find("C.root"), nullptr);
    auto unload = scenes.UnloadSceneAsync("C");
    runner.Step();
    EXPECT_TRUE(unload->IsDone());
    EXPECT_FALSE(unload->Failed());
    EXPECT_EQ(GameObject::Find("C.root"), nullptr);
    EXPECT_NE(GameObject::Find("A.root"), nullptr);
}

TEST_F(SceneTest, HeldActivationStopsAtNinetyPercent) {
    scenes.LoadSceneNow("A");
    auto op = scenes.LoadSceneAsync("Slow");
    op->SetAllowSceneActivation(false);
    // Halfway through the one-second load. The bounds are wide, so the exact progress curve is not
    // pinned.
    runner.RunFor(0.5);
    EXPECT_GT(op->Progress(), 0.3f);
    EXPECT_LT(op->Progress(), 0.9f);
    // Now 2.5 seconds have run, well past the load time, so only the held activation keeps the
    // operation at 0.9.
    runner.RunFor(2.0);
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(scenes.ActiveScene().Name(), "A");
    bool completed = false;
    // Added while the load is held. The callback runs only in the step after activation is
    // allowed.
    op->OnCompleted([&] { completed = true; });
    op->SetAllowSceneActivation(true);
    runner.Step();
    EXPECT_TRUE(completed);
    EXPECT_EQ(scenes.ActiveScene().Name(), "Slow");
}

TEST_F(SceneTest, ADirectSingleLoadCancelsAsynchronousLoadsNotYetActivated) {
    scenes.LoadSceneNow("A");
    auto op = scenes.LoadSceneAsync("Slow");
    bool completed = false;
    op->OnCompleted([&] { completed = true; });
    scenes.LoadScene("B");
    // Twice the load time of Slow: had its load survived, it would have activated by now and
    // replaced B. Cancelling does not run the completion callback.
    runner.RunFor(2.0);
    EXPECT_TRUE(op->Cancelled());
    EXPECT_FALSE(completed);
    EXPECT_EQ(scenes.ActiveScene().Name(), "B");
}

TEST_F(SceneTest, AnUnregisteredNameFailsCleanlyWithAnError) {
    LogCapture capture;
    scenes.LoadSceneNow("A");
    auto op = scenes.LoadSceneAsync("../etc/passwd");
    // The failure is known at once, without a step.
    EXPECT_TRUE(op->Failed());
    // This form gives no operation to ask, so the failure shows only in the log and in A staying
    // active.
    scenes.LoadScene("Nope");
    runner.Step();
    EXPECT_EQ(scenes.ActiveScene().Name(), "A");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "\"Nope\" is not registered"));
    // The message lists the known names to help spot a typo. Only its beginning is compared, so
    // what follows C does not matter.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "registered: A, B, C"));
}

TEST_F(SceneTest, TemplatesBuildUnderAParentAndUnknownKeysFail) {
    // A builder creates its object under the parent it is given and returns it to the caller of
    // Instantiate.
    TemplateRegistry::Register("card", [](GameObject* parent) {
        GameObject* go = GameObject::Create("card", parent);
        go->AddComponent<Marker>();
        return go;
    });
    GameObject* parent = GameObject::Create("parent");
    GameObject* card = TemplateRegistry::Instantiate("card", parent);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Parent(), parent);
    EXPECT_NE(card->GetComponent<Marker>(), nullptr);
    LogCapture capture;
    EXPECT_EQ(TemplateRegistry::Instantiate("missing"), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "missing"));
}

}  // namespace

namespace {

TEST(GameObjectFind, FindsAnyActiveObjectByNameOrByAPathFromARoot) {
    HeadlessRunner runner;
    GameObject* root = GameObject::Create("Canvas");
    GameObject* panel = GameObject::Create("Panel", root);
    GameObject* title = GameObject::Create("Title", panel);
    GameObject* hidden = GameObject::Create("Hidden", panel);
    hidden->SetActive(false);
    // A bare name is searched at any depth, while a name with slashes is followed from a root.
    // Inactive objects are found neither way.
    EXPECT_EQ(GameObject::Find("Title"), title);
    EXPECT_EQ(GameObject::Find("Canvas/Panel/Title"), title);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    EXPECT_EQ(GameObject::Find("Canvas/Panel/Hidden"), nullptr);
    EXPECT_EQ(GameObject::Find("Panel/Title"), nullptr);  // a path starts at a root
    GameObject::Destroy(panel);
    EXPECT_EQ(GameObject::Find("Title"), title);  // still there until the end of the frame
    runner.Step();
    EXPECT_EQ(GameObject::Find("Title"), nullptr);
    EXPECT_EQ(GameObject::Find("Canvas"), root);
    // Destroying the panel also detached it, so the root keeps no entry for a dead child.
    EXPECT_EQ(root->GetTransform().ChildCount(), 0u);
}

TEST(SceneBuildList, NamesScenesByTheirIndexAndNothingOutsideIt) {
    // The list is reached through static calls, so the test ends by emptying it, which also covers
    // index 0 of an empty list.
    SceneRegistry::SetBuildList({"First", "Second"});
    EXPECT_EQ(SceneRegistry::BuildListName(0), "First");
    EXPECT_EQ(SceneRegistry::BuildListName(1), "Second");
    EXPECT_EQ(SceneRegistry::BuildListName(2), std::nullopt);
    EXPECT_EQ(SceneRegistry::BuildListName(-1), std::nullopt);
    // The lowest int, written as a subtraction because 2147483648 does not fit an int before the
    // minus is applied.
    EXPECT_EQ(SceneRegistry::BuildListName(-2147483647 - 1), std::nullopt);
    SceneRegistry::SetBuildList({});
    EXPECT_EQ(SceneRegistry::BuildListName(0), std::nullopt);
}

}  // namespace
