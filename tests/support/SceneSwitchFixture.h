#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/App.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessRunner.h"
#include "game/frame/GameManager.h"
#include "game/frame/SceneManager.h"
#include "tests/support/FrameRig.h"

namespace framerig {

// "BeforeGame" holds the game manager and a touch blocker, as the start-up scene does; "A", "B",
// "C" load at once and "Slow" takes 1 s. Each test starts in "A", switched to from "BeforeGame".
class SceneSwitchFixture : public ::testing::Test {
protected:
    static constexpr float kLoadingAnimDelay = 0.5f;

    void SetUp() override;

    engine::SceneManager& Scenes() { return runner.GetApp().Scenes(); }
    Quorvel::SceneManager& Switcher() { return *GameManager::Instance->sceneManager; }
    std::string Active() { return Scenes().ActiveScene().Name(); }
    bool Idle() { return Switcher().State() == Quorvel::SceneManager::SwitchState::Idle; }
    // Switches with no transition time and steps until the switcher is idle in that scene.
    void SwitchTo(const std::string& scene);
    // An event that counts its calls.
    static engine::Event<> Counting(int& calls);

    engine::HeadlessRunner runner;
};

}  // namespace framerig
