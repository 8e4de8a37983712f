/*
 * Registers small scenes built in code, then brings every test to the same starting point through
 * the real switcher.
 */
#include "tests/support/SceneSwitchFixture.h"

namespace framerig {

void SceneSwitchFixture::SetUp() {
    engine::SceneRegistry::Register("BeforeGame", [](engine::Scene&) {
        BuildGameManager();
        BuildTouchBlocker(kLoadingAnimDelay);
    });
    // The name is captured by value because the builder runs later, when the scene loads.
    for (const char* name : {"A", "B", "C"}) {
        engine::SceneRegistry::Register(
            name, [name](engine::Scene&) { engine::GameObject::Create(std::string(name) + ".root"); });
    }
    engine::SceneRegistry::Register("Slow", [](engine::Scene&) { engine::GameObject::Create("Slow.root"); },
                                    {.loadSeconds = 1.0});
    // This scene builds the game manager that Switcher() goes through, so it must load before the
    // first switch.
    Scenes().LoadSceneNow("BeforeGame");
    runner.Step();
    SwitchTo("A");
}

// A failed assertion returns from this helper only; the caller carries on.
void SceneSwitchFixture::SwitchTo(const std::string& scene) {
    Switcher().StartNextScene(scene, 0);
    ASSERT_TRUE(runner.RunUntil([&] { return Active() == scene && Idle(); }, 30)) << "switch to " << scene;
}

// The listener keeps a reference, so the counter must outlive the event.
engine::Event<> SceneSwitchFixture::Counting(int& calls) {
    engine::Event<> event;
    event.AddListener([&calls] { ++calls; });
    return event;
}

}  // namespace framerig
